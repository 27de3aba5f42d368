/*
 * Builds a non-blocking one-line input dialog that frees itself on close and reports only an OK
 * answer, through the callback.
 */
#include "inputbox.h"

#include "textlimits.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QWidget *ShowMyInputBox(QWidget *parent, const QString &caption, const QString &prompt, int maxChars,
                        const QString &okText, const QString &cancelText,
                        std::function<void(const QString &text)> accepted, int maxBytes)
{
    auto *box = new QDialog(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(caption);
    auto *edit = new QLineEdit;
    // setMaxLength counts characters; the GBK byte budget is added only for a positive maxBytes,
    // so 0 means none.
    edit->setMaxLength(maxChars);
    if (maxBytes > 0)
        common::limitToBytes(edit, maxBytes);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(okText, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancelText, QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(new QLabel(prompt));
    layout->addWidget(edit);
    layout->addWidget(buttons);
    box->setMinimumWidth(280);
    QObject::connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::reject);
    // Cancel and Escape reject, so accepted never runs for them; the text is read when OK accepts.
    QObject::connect(box, &QDialog::accepted, box, [edit, accepted = std::move(accepted)] { accepted(edit->text()); });
    box->open();
    return box;
}
