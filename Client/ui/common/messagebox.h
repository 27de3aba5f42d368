#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QPrinter;
class QWidget;

// Message boxes and the print dialog open without a nested event loop: they show and return; an
// answer comes back through the callback.
namespace common {

void showMessage(QWidget *parent, const QString &title, const QString &text,
                 QMessageBox::Icon icon = QMessageBox::Information);

// answer(true) for OK / Yes.
void askQuestion(QWidget *parent, const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
                 std::function<void(bool yes)> answer);

// print runs with the chosen printer once the dialog closes with OK.
void openPrintDialog(QWidget *parent, std::function<void(QPrinter &printer)> print);

} // namespace common
