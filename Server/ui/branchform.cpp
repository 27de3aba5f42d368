/*
 * Builds a small modal dialog that asks for a department name: a label, one line edit filled with
 * the given name, and OK and Cancel buttons. OK is enabled only while the name, with spaces
 * trimmed, is not empty. After the dialog is accepted, the caller reads the result from name().
 */
#include "branchform.h"

#include "nameedits.h"

#include "texts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TBranchForm::TBranchForm(int languageBase, const QString &caption, const QString &name, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    // The dialog takes the font of the window that opens it, so its text is the same size; with no
    // parent it keeps the default font.
    if (parent)
        setFont(parent->font());
    Label1 = new QLabel(texts::text(languageBase, 179), this);
    EDBranchName = new QLineEdit(name, this);
    // Typing stops at kNameLength (60) characters, and name() cuts to the same length again after
    // trimming.
    EDBranchName->setMaxLength(kNameLength);
    EDBranchName->setMinimumWidth(260);
    refuseApostrophes(EDBranchName);
    BTOK = new QPushButton(texts::text(languageBase, 24), this);
    BTOK->setDefault(true);
    BTCancel = new QPushButton(texts::text(languageBase, 91), this);

    auto *layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(EDBranchName, 0, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BTOK);
    buttons->addWidget(BTCancel);
    layout->addLayout(buttons, 1, 0, 1, 2);
    // SetFixedSize holds the dialog at the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const auto updateOk = [this] { BTOK->setEnabled(!EDBranchName->text().trimmed().isEmpty()); };
    connect(EDBranchName, &QLineEdit::textChanged, this, updateOk);
    connect(BTOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BTCancel, &QPushButton::clicked, this, &QDialog::reject);
    // One call at the start sets OK for the initial text: disabled for an empty new name, enabled
    // for an existing one.
    updateOk();
}

QString TBranchForm::name() const
{
    // Trimming happens before the cut, so "  Sales  " gives "Sales".
    return EDBranchName->text().trimmed().left(kNameLength);
}
