#include "dialogsupport.h"

#include "clientcore.h"

#include <QWidget>

QString DialogContext::text(int n) const
{
    return core.text(n);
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
    box->open();
    return box;
}
