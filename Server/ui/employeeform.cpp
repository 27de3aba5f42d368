/*
 * Builds the account dialog: four line edits, three combo boxes filled from id/name lists, and a
 * board combo with two fixed entries whose index is the stored value. updateOk runs again on every
 * change to the texts or to the three list choices. setUser fills the fields from a stored row.
 * user() reads them back, taking the ids from the item data. password() and passwordGiven() let
 * the caller decide whether to store a new password.
 */
#include "employeeform.h"

#include "nameedits.h"

#include "texts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each entry keeps its row id as item data. An index of -1 leaves nothing chosen, so okAllowed
// refuses the form until the user picks an entry.
QComboBox *listBox(const QVector<NamedRow> &rows, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    for (const NamedRow &row : rows)
        box->addItem(row.name, row.id);
    box->setCurrentIndex(-1);
    return box;
}

// findData gives -1 for an id that is not in the list, for example 0 or a deleted entry. The box
// is then left empty and OK stays disabled.
void selectId(QComboBox *box, int id)
{
    box->setCurrentIndex(box->findData(id));
}

// Nothing chosen reads as id 0.
int chosenId(const QComboBox *box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

} // namespace

TEmployeeForm::TEmployeeForm(int languageBase, const QString &caption, const Lists &lists, bool editing,
                             QWidget *parent)
    : QDialog(parent)
{
    const auto text = [languageBase](int n) { return texts::text(languageBase, n); };
    setWindowTitle(caption);
    if (parent)
        setFont(parent->font());

    const auto lineEdit = [this](int maxLength) {
        auto *edit = new QLineEdit(this);
        edit->setMaxLength(maxLength);
        refuseApostrophes(edit);
        return edit;
    };
    EDLoginName = lineEdit(UserAdmin::kCodeLength);
    // When editing, the login name is shown but cannot be changed. Because the field is disabled,
    // it never finishes editing, so the display name is not overwritten.
    EDLoginName->setEnabled(!editing);
    EDTrueName = lineEdit(UserAdmin::kNameLength);
    EDPassword = lineEdit(UserAdmin::kPasswordLength);
    EDPassword->setEchoMode(QLineEdit::Password);
    EDConfirmPassword = lineEdit(UserAdmin::kPasswordLength);
    EDConfirmPassword->setEchoMode(QLineEdit::Password);
    CBJob = listBox(lists.jobs, this);
    CBLevel = listBox(lists.levels, this);
    cbSend = listBox(lists.sendRights, this);
    cbBoard = new QComboBox(this);
    // The board has no id list: the entry's index, 0 or 1, is itself the boardId.
    cbBoard->addItems({text(248), text(392)});
    cbBoard->setCurrentIndex(-1);

    auto *form = new QFormLayout;
    form->addRow(text(189), EDLoginName);
    form->addRow(text(280), EDTrueName);
    form->addRow(text(190), EDPassword);
    form->addRow(text(240), EDConfirmPassword);
    form->addRow(text(389), CBJob);
    form->addRow(text(358), CBLevel);
    form->addRow(text(390), cbSend);
    form->addRow(text(391), cbBoard);
    EDLoginName->setMinimumWidth(220);

    BTOK = new QPushButton(text(24), this);
    BTOK->setDefault(true);
    BTCancel = new QPushButton(text(91), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BTOK);
    buttons->addWidget(BTCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Leaving the login name offers it as the display name.
    connect(EDLoginName, &QLineEdit::editingFinished, this, [this] { EDTrueName->setText(EDLoginName->text()); });
    // The three required lists also trigger updateOk. cbBoard does not, since okAllowed does not
    // check it.
    for (QLineEdit *edit : {EDLoginName, EDTrueName, EDPassword, EDConfirmPassword})
        connect(edit, &QLineEdit::textChanged, this, &TEmployeeForm::updateOk);
    for (QComboBox *box : {CBJob, CBLevel, cbSend})
        connect(box, &QComboBox::currentIndexChanged, this, &TEmployeeForm::updateOk);
    connect(BTOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BTCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs once at the start, so an empty new form begins with OK disabled.
    updateOk();
}

void TEmployeeForm::setUser(const UserRow &row)
{
    EDLoginName->setText(row.code);
    EDTrueName->setText(row.name);
    selectId(CBJob, row.jobId);
    selectId(CBLevel, row.levelId);
    selectId(cbSend, row.sendId);
    // Only 0 and 1 match an entry. Any other stored value leaves the box empty, and user() then
    // returns -1.
    cbBoard->setCurrentIndex(row.boardId >= 0 && row.boardId < cbBoard->count() ? row.boardId : -1);
    // This call covers the case where every value already matched and so no change signal fired.
    updateOk();
}

UserRow TEmployeeForm::user() const
{
    UserRow row;
    // Text values come back trimmed. deptId and the record id stay at their defaults for the
    // caller to fill in.
    row.code = EDLoginName->text().trimmed();
    row.name = EDTrueName->text().trimmed();
    row.jobId = chosenId(CBJob);
    row.levelId = chosenId(CBLevel);
    row.sendId = chosenId(cbSend);
    // This is -1 when no board entry is chosen.
    row.boardId = cbBoard->currentIndex();
    return row;
}

QString TEmployeeForm::password() const
{
    return EDPassword->text().trimmed();
}

bool TEmployeeForm::passwordGiven() const
{
    // Text in either field counts, so typing only the confirmation still means a password was
    // given; okAllowed then refuses because the two fields differ.
    return !EDPassword->text().trimmed().isEmpty() || !EDConfirmPassword->text().trimmed().isEmpty();
}

bool TEmployeeForm::okAllowed() const
{
    // The passwords are compared after trimming, and two empty fields count as equal.
    return !EDLoginName->text().trimmed().isEmpty() && !EDTrueName->text().trimmed().isEmpty()
        && EDPassword->text().trimmed() == EDConfirmPassword->text().trimmed() && CBJob->currentIndex() >= 0
        && CBLevel->currentIndex() >= 0 && cbSend->currentIndex() >= 0;
}

void TEmployeeForm::updateOk()
{
    BTOK->setEnabled(okAllowed());
}
