/*
 * Helpers for dialogs that take a DialogContext: its texts come from the client, applyUserFont
 * spreads the user's font, and showMessage opens a window-modal message box that frees itself.
 */
#include "dialogsupport.h"

#include "clientcore.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

QString DialogContext::text(int n) const
{
    return core.text(n);
}

void applyUserFont(QWidget *window, const QFont &font)
{
    window->setFont(font);
    // Children found at any depth are set one by one, which also reaches those with a font of
    // their own that would not inherit the window's.
    for (QLabel *label : window->findChildren<QLabel *>())
        label->setFont(font);
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        button->setFont(font);
    for (QGroupBox *box : window->findChildren<QGroupBox *>())
        box->setFont(font);
}

QMessageBox *showMessage(QWidget *parent, const DialogContext &context, int textNumber, QMessageBox::Icon icon,
                         int titleNumber, std::function<void(QMessageBox::StandardButton)> onClosed,
                         QMessageBox::StandardButtons buttons)
{
    auto *box = new QMessageBox(icon, context.text(titleNumber), context.text(textNumber), buttons, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    if (onClosed) {
        QObject::connect(box, &QMessageBox::finished, box,
                         [box, onClosed] { onClosed(box->standardButton(box->clickedButton())); });
    }
    // The returned box is deleted once closed, so the pointer is only good until then.
    box->open();
    return box;
}
