#pragma once

#include "dialogsupport.h"
#include "settingsform.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class PathField;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

// The settings dialog: server, proxy, alerts, start-up and reconnection, and the interface
// style. OK checks, saves and, when the connection changed while logged in, offers a new login.
class TSystemSetForm : public QDialog
{
    Q_OBJECT
public:
    enum Page { ServerPage, ProxyPage, AlertPage, StartPage, SkinPage };

    explicit TSystemSetForm(DialogContext context, QWidget *parent = nullptr);

    // The OK step without the dialog (the login dialog runs it when it is made): a failed check
    // shows its message on parent; a good form is written and resolved again.
    static void saveWithoutShowing(DialogContext &context, QWidget *parent);
    // The skin named in the user's skin.ini, applied again (start-up, "取消").
    static void applyCurrentSkin(const ClientPaths &paths);

    QTabWidget *pages() const { return m_pages; }
    SettingsForm form() const;
    void setForm(const SettingsForm &form);

    void BitBtn1Click();
    void CBProxyCategoryChange();
    void cancelClick();
    void applySkinClick();

signals:
    // The alert time follows its up-down buttons at once.
    void msgTimeChanged(int seconds);
    void aboutRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildServerPage();
    QWidget *buildProxyPage();
    QWidget *buildAlertPage();
    QWidget *buildStartPage();
    QWidget *buildSkinPage();
    void loadTexts();
    void chooseSound();
    void soundControlsFollow();
    void afterSave(bool connectionChanged);

    DialogContext m_context;
    QTabWidget *m_pages;
    QLineEdit *m_host = nullptr;
    QLineEdit *m_port = nullptr;
    QComboBox *m_proxyCategory = nullptr;
    QLineEdit *m_proxyAddress = nullptr;
    QLineEdit *m_proxyPort = nullptr;
    QLineEdit *m_proxyUser = nullptr;
    QLineEdit *m_proxyPassword = nullptr;
    QSpinBox *m_msgTime = nullptr;
    PathField *m_sound = nullptr;
    QToolButton *m_soundFolder = nullptr;
    QToolButton *m_soundPlay = nullptr;
    QCheckBox *m_dontPlaySound = nullptr;
    QCheckBox *m_autoStart = nullptr;
    QLineEdit *m_interval = nullptr;
    QCheckBox *m_dontAutoConnect = nullptr;
    QComboBox *m_skins = nullptr;
    QPushButton *m_applySkin = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_about = nullptr;
    QList<QPair<QLabel *, int>> m_labels;
};
