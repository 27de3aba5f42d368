/*
 * Proposes an .ics file in the documents folder, asks before replacing an existing one and writes
 * the plans of a query answer there. exportPlans opens a non-blocking save dialog; the chosen path
 * goes to write directly, or after a yes to the overwrite question. write builds the calendar from
 * the server host, language and current time, saves it and reports either success or the save
 * error.
 */
#include "calendarfiles.h"

#include "calendarexport.h"
#include "clientcore.h"
#include "messagebox.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

constexpr int kInformationText = 113;
constexpr int kCalendarNameText = 491;
constexpr int kCaptionText = 492;
constexpr int kFilterText = 498;
constexpr int kExportedText = 499;
constexpr int kOverwriteText = 509;
constexpr int kCannotWriteText = 597;

void write(QWidget *parent, ClientCore &core, const PlanResultSet &results, const QString &path)
{
    const QByteArray calendar =
        calendarexport::calendarOf(results, core.serverHost(), core.language(), QDateTime::currentDateTime());
    QString error;
    if (calendarexport::save(path, calendar, &error))
        common::showMessage(parent, core.text(kInformationText),
                            core.text(kExportedText).arg(QDir::toNativeSeparators(path)));
    else
        common::showMessage(parent, core.text(kInformationText), core.text(kCannotWriteText).arg(error),
                            QMessageBox::Warning);
}

} // namespace

void calendarui::exportPlans(QWidget *parent, ClientCore &core, QSharedPointer<PlanResultSet> results)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString name = core.text(kCalendarNameText) + QDate::currentDate().toString(QStringLiteral("-yyyyMMdd"))
                         + QStringLiteral(".ics");
    auto *dialog = new QFileDialog(parent, core.text(kCaptionText), QDir(folder).filePath(name), core.text(kFilterText));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("ics"));
    // The dialog's own overwrite question is turned off because the non-blocking askQuestion below
    // asks instead.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    // core is captured by reference and must outlive the dialog and the question; the shared
    // pointer keeps the result set alive until one of them writes.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [&core, parent, results](const QString &path) {
        if (!QFileInfo::exists(path)) {
            write(parent, core, *results, path);
            return;
        }
        common::askQuestion(parent, core.text(kInformationText), QFileInfo(path).fileName() + core.text(kOverwriteText),
                            QMessageBox::Yes | QMessageBox::No, [&core, parent, results, path](bool yes) {
                                if (yes)
                                    write(parent, core, *results, path);
                            });
    });
    dialog->open();
}
