#pragma once

#include "dialogsupport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The login dialog: user name and password, "保存密码", settings, log in, cancel. OK hands the
// answer to the client; the settings dialog is opened through openSettings, which calls back
// with whether it was closed with OK.
class TLoginForm : public QDialog
{
    Q_OBJECT
public:
    // Opens the settings window over the login dialog it is given.
    using SettingsOpener = std::function<void(QWidget *from, std::function<void(bool accepted)>)>;

    TLoginForm(DialogContext context, SettingsOpener openSettings, bool atStartUp, QWidget *parent = nullptr);

    QLineEdit *EDUserName() const { return m_user; }
    QLineEdit *EDPassword() const { return m_password; }
    QCheckBox *CBSavePass() const { return m_savePass; }

    void BTOKClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadTexts();
    void finishLogin();

    DialogContext m_context;
    SettingsOpener m_openSettings;
    bool m_atStartUp;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QCheckBox *m_savePass;
    QComboBox *m_state;
    QPushButton *m_settings;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
