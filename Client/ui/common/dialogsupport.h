#pragma once

#include <QFont>
#include <QMessageBox>
#include <QString>

#include <functional>

class ClientCore;
class QWidget;

// What the settings, account, colour and file windows share: the client, the user's font and
// a way to show a message without waiting for it.
struct DialogContext {
    ClientCore &core;
    // The user's window font (the colour dialog's choice); every window takes it on show.
    std::function<QFont()> userFont;
    QString text(int n) const;
};

// Labels, buttons, check boxes and the window itself take the user's font.
void applyUserFont(QWidget *window, const QFont &font);

// A message box titled "提示" (text 113) unless another title is given; it opens without a
// nested event loop and frees itself. onClosed runs with the button that closed it.
QMessageBox *showMessage(QWidget *parent, const DialogContext &context, int textNumber,
                         QMessageBox::Icon icon = QMessageBox::Information, int titleNumber = 113,
                         std::function<void(QMessageBox::StandardButton)> onClosed = {},
                         QMessageBox::StandardButtons buttons = QMessageBox::Ok);
