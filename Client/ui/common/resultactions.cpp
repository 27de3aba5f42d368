/*
 * Runs a result list's export and print actions. Export writes the shown rows into the documents
 * folder, or the temporary folder when no documents folder is known. It then reports either a
 * failed write or, when nothing opened the workbook, where the file lies. Printing opens a
 * non-blocking print dialog and prints only once it is accepted.
 */
#include "resultactions.h"

#include "clientcore.h"
#include "messagebox.h"
#include "resultlist.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace common {

void exportResults(ClientCore &core, const ResultList &list, const QString &title, QWidget *parent)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const ExportOutcome outcome = list.exportTo(title, folder);
    if (outcome.path.isEmpty())
        showMessage(parent, core.text(124), core.text(521), QMessageBox::Critical);
    else if (!outcome.opened)
        showMessage(parent, core.text(113), core.text(520) + QDir::toNativeSeparators(outcome.path));
}

void printResults(const ResultList &list, const QString &title, QWidget *parent)
{
    auto *printer = new QPrinter;
    auto *dialog = new QPrintDialog(printer, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [&list, printer, title](int result) {
        if (result == QDialog::Accepted)
            list.print(*printer, title);
    });
    // The printer is freed only when the dialog, deleted on close, is destroyed, so it outlives
    // the finished handler that prints with it.
    QObject::connect(dialog, &QObject::destroyed, [printer] { delete printer; });
    dialog->open();
}

} // namespace common
