/*
 * Builds a modal one-line text dialog with a prompt label, an edit filled with the given value and
 * two buttons, runs it, and returns the edit's text when accepted or an empty QString otherwise.
 * The edit rejects apostrophes through refuseApostrophes, and maxLength caps its length.
 */
#include "inputbox.h"

#include "nameedits.h"

#include "texts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString ShowMyInputBox(QWidget *parent, int languageBase, const QString &caption, const QString &prompt,
                       const QString &value, int maxLength)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(caption);
    // The dialog takes the parent's font only when there is a parent; a null parent leaves the
    // default font.
    if (parent)
        dialog.setFont(parent->font());
    auto *edit = new QLineEdit(value, &dialog);
    edit->setMaxLength(maxLength);
    edit->setMinimumWidth(280);
    refuseApostrophes(edit);
    auto *ok = new QPushButton(texts::text(languageBase, 24), &dialog);
    // This is the default button, so Enter in the edit accepts the dialog.
    ok->setDefault(true);
    auto *cancel = new QPushButton(texts::text(languageBase, 91), &dialog);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(prompt, &dialog));
    layout->addWidget(edit);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Closing the dialog any other way also returns an empty string, so an accepted empty edit
    // looks the same as a cancel.
    return dialog.exec() == QDialog::Accepted ? edit->text() : QString();
}
