/*
 * Runs the login dialog. It pre-fills the saved user name, keeps the save-password setting in step
 * with its checkbox and limits the password length through a key filter. On OK it checks the
 * entries and then accepts and asks the client to log in. One check result sends the user to the
 * settings dialog first and logs in only if that dialog is accepted. Cancelling while still at
 * start-up quits the application.
 */
#include "tloginform.h"

#include "accountchecks.h"
#include "clientcore.h"
#include "tsystemsetform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using settingsdialog::kPasswordMaxLength;

TLoginForm::TLoginForm(DialogContext context, SettingsOpener openSettings, bool atStartUp, QWidget *parent)
    : QDialog(parent)
    , m_context(std::move(context))
    , m_openSettings(std::move(openSettings))
    , m_atStartUp(atStartUp)
    , m_user(new QLineEdit(this))
    , m_password(new QLineEdit(this))
    , m_savePass(new QCheckBox(this))
    , m_state(new QComboBox(this))
    , m_settings(new QPushButton(this))
    , m_ok(new QPushButton(this))
    , m_cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("LoginForm"));
    m_user->setObjectName(QStringLiteral("EDUserName"));
    m_password->setObjectName(QStringLiteral("EDPassword"));
    m_savePass->setObjectName(QStringLiteral("CBSavePass"));
    m_ok->setObjectName(QStringLiteral("BTOK"));
    m_cancel->setObjectName(QStringLiteral("BTCancel"));
    m_settings->setObjectName(QStringLiteral("BTSet"));
    m_password->setEchoMode(QLineEdit::Password);
    // The user name uses the same length limit as the password.
    m_user->setMaxLength(kPasswordMaxLength);
    m_password->setMaxLength(kPasswordMaxLength);
    // Lets eventFilter handle Enter and over-long input in the password field.
    m_password->installEventFilter(this);
    // The state list exists but stays hidden; it holds the state sent with the login.
    m_state->addItem(m_context.text(600));
    m_state->hide();
    m_ok->setDefault(true);

    auto *fields = new QFormLayout;
    fields->addRow(new QLabel(this), m_user);
    fields->addRow(new QLabel(this), m_password);
    fields->addRow(QString(), m_savePass);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_settings);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    setTabOrder(m_user, m_password);
    setTabOrder(m_password, m_savePass);

    m_user->setText(m_context.core.settings().UserName());
    m_user->selectAll();
    // Each toggle by the user writes the save-password setting at once.
    connect(m_savePass, &QCheckBox::toggled, this, [this](bool on) { m_context.core.settings().setSavePass(on); });
    connect(m_ok, &QPushButton::clicked, this, &TLoginForm::BTOKClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_settings, &QPushButton::clicked, this, [this] { m_openSettings(this, {}); });
    connect(this, &QDialog::rejected, this, [this] {
        // Cancel ends the program only when no login was made yet at start-up.
        if (m_atStartUp)
            QCoreApplication::quit();
    });

    // Builds this dialog only after the stored connection settings have been checked and written
    // back, so the check below reads current values.
    TSystemSetForm::saveWithoutShowing(m_context, this);
    loadTexts();
}

void TLoginForm::loadTexts()
{
    setWindowTitle(m_context.text(188));
    auto *fields = findChild<QFormLayout *>();
    static_cast<QLabel *>(fields->labelForField(m_user))->setText(m_context.text(189));
    static_cast<QLabel *>(fields->labelForField(m_password))->setText(m_context.text(190));
    m_settings->setText(m_context.text(193));
    m_ok->setText(m_context.text(194));
    m_cancel->setText(m_context.text(91));
    m_savePass->setText(m_context.text(195));
}

void TLoginForm::showEvent(QShowEvent *event)
{
    {
        // Blocks the toggled signal, so loading the saved value does not write it back.
        const QSignalBlocker quiet(m_savePass);
        // Any stored value other than "0" ticks the box.
        m_savePass->setChecked(m_context.core.settings().RegRead(QStringLiteral("SavePass"), QStringLiteral("Login"))
                               != u"0");
    }
    loadTexts();
    if (m_context.userFont)
        applyUserFont(this, m_context.userFont());
    QDialog::showEvent(event);
    // Focus goes to the first empty field: the user name when there is none, otherwise the
    // password.
    if (m_user->text().isEmpty())
        m_user->setFocus();
    else
        m_password->setFocus();
}

bool TLoginForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_password || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Enter is always consumed; with an empty password it does nothing.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (!m_password->text().isEmpty())
            BTOKClick();
        return true;
    }
    // A key adds a character only if it has printable text and nothing is selected, because typing
    // over a selection replaces it and cannot make the text longer.
    const bool adds = !key->text().isEmpty() && key->text().at(0).isPrint() && !m_password->hasSelectedText();
    // At the limit the key is swallowed and warning 118 shows, instead of being dropped without a
    // word.
    if (adds && m_password->text().size() >= kPasswordMaxLength) {
        showMessage(this, m_context, 118, QMessageBox::Warning, 119);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TLoginForm::BTOKClick()
{
    const SessionConfig &config = m_context.core.config();
    const int problem =
        settingsdialog::checkLogin(m_user->text(), m_password->text(), config.HostName, config.ServerPort);
    // Only result 116 leads to the settings dialog: the message shows first, and the login goes
    // ahead only if settings are then accepted.
    if (problem == 116) {
        showMessage(this, m_context, problem, QMessageBox::Information, 113, [this](QMessageBox::StandardButton) {
            m_openSettings(this, [this](bool accepted) {
                if (accepted)
                    finishLogin();
            });
        });
        return;
    }
    if (problem != 0) {
        showMessage(this, m_context, problem);
        return;
    }
    finishLogin();
}

void TLoginForm::finishLogin()
{
    const QString user = m_user->text().trimmed();
    // The password is trimmed, so leading and trailing spaces are never sent.
    const QString password = m_password->text().trimmed();
    const bool save = m_savePass->isChecked();
    const QString state = m_state->currentText().trimmed();
    m_atStartUp = false;
    accept();
    // The login request goes out after the dialog has closed.
    m_context.core.login(user, password, save, state);
}
