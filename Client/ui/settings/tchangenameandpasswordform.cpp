/*
 * Lets the user change their own display name and password. OK checks the entries, sends them
 * through the client and then waits on m_wait for the server's confirmation or a timeout. While it
 * waits, the own name in the store shows a placeholder text. Confirmation saves the new password
 * and closes the dialog with a message. A timeout, a logout or a failed send restores the old name
 * and shows an error.
 */
#include "tchangenameandpasswordform.h"

#include "clientcore.h"
#include "clientstore.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TChangeNameAndPasswordForm::TChangeNameAndPasswordForm(DialogContext context, QWidget *parent)
    : QDialog(parent)
    , m_context(std::move(context))
    , m_name(new QLineEdit(this))
    , m_old(new QLineEdit(this))
    , m_new(new QLineEdit(this))
    , m_confirm(new QLineEdit(this))
    , m_status(new QLabel(this))
    , m_ok(new QPushButton(this))
    , m_cancel(new QPushButton(this))
    , m_wait([this] {
        const Employee *me = m_context.core.Me();
        return me ? me->Name.text() : QString();
    })
{
    setObjectName(QStringLiteral("ChangeNameAndPasswordForm"));
    m_ok->setObjectName(QStringLiteral("BTOK"));
    m_name->setMaxLength(40);
    // All three password fields are masked and share one length limit with the login dialog.
    for (QLineEdit *edit : {m_old, m_new, m_confirm}) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setMaxLength(settingsdialog::kPasswordMaxLength);
    }
    auto *form = new QFormLayout;
    // Label text numbers in field order: name, old password, new password, confirmation.
    const int texts[] = {629, 626, 627, 240};
    QLineEdit *edits[] = {m_name, m_old, m_new, m_confirm};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(this);
        m_labels << qMakePair(label, texts[i]);
        form->addRow(label, edits[i]);
        // Any edit enables OK again, except while a change is awaiting confirmation.
        connect(edits[i], &QLineEdit::textEdited, this, [this] { m_ok->setEnabled(!m_wait.isWaiting()); });
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    m_ok->setDefault(true);

    connect(m_ok, &QPushButton::clicked, this, &TChangeNameAndPasswordForm::BTOKClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_wait, &settingsdialog::AccountChangeWait::confirmed, this, &TChangeNameAndPasswordForm::confirmed);
    // A timeout shows error text 145 under title 124 after the old name is restored.
    connect(&m_wait, &settingsdialog::AccountChangeWait::timedOut, this, [this] {
        showMyName(m_previousName);
        failed(145, 124);
    });
    // A logout ends the wait: no confirmation can come any more.
    connect(&m_context.core, &ClientCore::loggedOut, this, [this] {
        if (m_wait.isWaiting()) {
            m_wait.cancel();
            showMyName(m_previousName);
            failed(141, 124);
        }
    });
    loadTexts();
}

void TChangeNameAndPasswordForm::loadTexts()
{
    setWindowTitle(m_context.text(237));
    for (const auto &[label, n] : m_labels)
        label->setText(m_context.text(n));
    m_ok->setText(m_context.text(142));
    m_cancel->setText(m_context.text(91));
}

void TChangeNameAndPasswordForm::showEvent(QShowEvent *event)
{
    loadTexts();
    // The name is reloaded and OK disabled only when no change is pending; reopening during a wait
    // keeps what is in progress.
    if (!m_wait.isWaiting()) {
        const Employee *me = m_context.core.Me();
        m_name->setText(me ? me->Name.text() : QString());
        m_ok->setEnabled(false);
    }
    if (m_context.userFont)
        applyUserFont(this, m_context.userFont());
    QDialog::showEvent(event);
}

void TChangeNameAndPasswordForm::BTOKClick()
{
    // checkAccountChange returns a text number to show, or 0 when the entries are acceptable; it
    // is given the stored password for comparison.
    const int problem = settingsdialog::checkAccountChange(m_name->text(), m_old->text(), m_new->text(),
                                                           m_confirm->text(), m_context.core.config().Password);
    if (problem != 0) {
        showMessage(this, m_context, problem);
        return;
    }
    const QString name = m_name->text().trimmed();
    m_newPassword = m_new->text();
    setBusy(true);
    // A send that fails at once shows text 141 and never starts the wait.
    if (!m_context.core.sendChangeNameAndPassword(name, m_newPassword)) {
        failed(141, 113);
        return;
    }
    // The own name shows text 143 until the server's confirmation brings the new one, so an
    // unchanged name never passes for a confirmation.
    m_previousName = m_context.core.Me()->Name.text();
    showMyName(m_context.text(143));
    m_wait.start(name);
}

void TChangeNameAndPasswordForm::showMyName(const QString &name)
{
    const Employee *me = m_context.core.Me();
    if (!me)
        return;
    // The name is written through the store's name-and-password handler with a record for the own
    // ID, so it appears as if it came from the server.
    TCBNameAndPasswordChanged record{};
    record.ID = me->ID;
    record.Name.set(name);
    m_context.core.store().ProcessCBNameAndPasswordChanged(record);
}

void TChangeNameAndPasswordForm::setBusy(bool busy)
{
    m_status->setText(busy ? m_context.text(140) : QString());
    m_ok->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
}

void TChangeNameAndPasswordForm::confirmed()
{
    ClientCore &core = m_context.core;
    // An empty new password means only the name changed, so the stored password stays as it is.
    if (!m_newPassword.isEmpty()) {
        core.config().Password = m_newPassword;
        if (core.settings().SavePass())
            core.settings().setPassword(m_newPassword);
    }
    setBusy(false);
    m_ok->setEnabled(false);
    // The owner and a copy of the context are taken before close(), so the success message appears
    // over the parent and not over this closing dialog.
    QWidget *owner = parentWidget();
    DialogContext context = m_context;
    close();
    showMessage(owner, context, 144);
}

void TChangeNameAndPasswordForm::failed(int textNumber, int titleNumber)
{
    // Both buttons are enabled again before the error shows, so the user can retry or cancel.
    setBusy(false);
    showMessage(this, m_context, textNumber, QMessageBox::Critical, titleNumber);
}
