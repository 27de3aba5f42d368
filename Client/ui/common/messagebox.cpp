/*
 * Message boxes and the print dialog built here open without a nested event loop, free themselves
 * on close and report the answer through callbacks.
 */
#include "messagebox.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace common {

namespace {

QMessageBox *makeBox(QWidget *parent, const QString &title, const QString &text, QMessageBox::Icon icon,
                     QMessageBox::StandardButtons buttons)
{
    auto *box = new QMessageBox(icon, title, text, buttons, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Without a parent there is no window to block, so the whole application waits instead.
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    return box;
}

} // namespace

void showMessage(QWidget *parent, const QString &title, const QString &text, QMessageBox::Icon icon)
{
    makeBox(parent, title, text, icon, QMessageBox::Ok)->open();
}

void askQuestion(QWidget *parent, const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
                 std::function<void(bool yes)> answer)
{
    QMessageBox *box = makeBox(parent, title, text, QMessageBox::Question, buttons);
    QObject::connect(box, &QMessageBox::finished, box, [box, answer = std::move(answer)](int) {
        const QMessageBox::StandardButton clicked = box->standardButton(box->clickedButton());
        // Only OK or Yes counts as yes; No, Cancel or any other way of closing gives false.
        answer(clicked == QMessageBox::Ok || clicked == QMessageBox::Yes);
    });
    box->open();
}

void openPrintDialog(QWidget *parent, std::function<void(QPrinter &printer)> print)
{
    auto *printer = new QPrinter;
    auto *dialog = new QPrintDialog(printer, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::accepted, dialog, [printer, print = std::move(print)] { print(*printer); });
    // QPrinter is not a QObject child of the dialog, so it is deleted when the dialog is
    // destroyed, after print has run.
    QObject::connect(dialog, &QObject::destroyed, [printer] { delete printer; });
    dialog->open();
}

} // namespace common
