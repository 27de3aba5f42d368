#pragma once

#include <QWidget>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class QToolButton;
class ServerControl;

// The server's small window and its tray icon: state, counts, the database retry interval and
// the way into the administration window. Starts hidden behind the tray icon.
class TMainForm : public QWidget
{
    Q_OBJECT

public:
    TMainForm(ServerControl &control, int languageBase, QWidget *parent = nullptr);
    ~TMainForm() override;

    // Shows the tray icon; without a tray host the window itself is shown and false returned.
    bool showInTray();

    // The interval check of BTOK: minutes, or the number of the text that refuses it.
    struct IntervalCheck {
        int minutes = 0;
        int refusal = 0; // 325 empty, 327 not a number, 326 not above zero
    };
    static IntervalCheck checkInterval(const QString &text);

    // Message boxes go here; tests catch them instead of showing them.
    using MessageSink = std::function<void(const QString &caption, const QString &text)>;
    void setMessageSink(MessageSink sink) { m_inform = std::move(sink); }
    // The machine-wide close flag: "1" ends the program when the window closes.
    void setCloseFlagReader(std::function<QString()> reader) { m_closeFlag = std::move(reader); }
    // What the administration button opens; the window by default.
    void setAdministration(std::function<void()> open) { m_openAdministration = std::move(open); }

    // Public for tests and the tray: the window's actions.
    void BTOKClick();
    void Button1Click();
    void Button2Click();
    void SBStartClick();
    void SBStopClick();

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TSUsersManager = nullptr;
    QWidget *TSAbout = nullptr;
    QLineEdit *EDConnectInterval = nullptr;
    QPushButton *BTOK = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QToolButton *SBStart = nullptr;
    QToolButton *SBStop = nullptr;
    QLabel *LblStart = nullptr;
    QLabel *LblStop = nullptr;
    QLabel *ImgServerState = nullptr;
    QLabel *LblState = nullptr;
    QLabel *LblPort = nullptr;
    QLabel *LblProt = nullptr;
    QLabel *LblDBType = nullptr;
    QLabel *LblDataBase = nullptr;
    QLabel *LblBranchCount = nullptr;
    QLabel *LblEmployeeCount = nullptr;
    QLabel *LblOnlineCount = nullptr;
    QLabel *Label10 = nullptr;
    QSystemTrayIcon *CoolTrayIcon = nullptr;
    QMenu *PopMenuTray = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString text(int n) const;
    QWidget *buildManagementTab();
    QGroupBox *buildStateGroup();
    void buildTray();
    void showMainWindow();
    void applyState();
    void refreshCounts();
    void openAdministrationWindow();

    ServerControl &m_control;
    const int m_languageBase;
    QTimer *m_countsTimer = nullptr;
    bool m_quitting = false;
    MessageSink m_inform;
    std::function<QString()> m_closeFlag;
    std::function<void()> m_openAdministration;
};
