#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace settingsdialog {

inline constexpr int kPasswordMaxLength = 20;

// The login dialog's "登录": 112 no user name, 114 no password, 116 no server; 0 to go on.
int checkLogin(const QString &userName, const QString &password, const QString &hostName, int serverPort);

// The name-and-password change: 102 empty name; with any password field filled, 137 wrong old
// password, 138 empty new one, 139 confirmation differs; 0 to send.
int checkAccountChange(const QString &name, const QString &oldPassword, const QString &newPassword,
                       const QString &confirmation, const QString &currentPassword);

// Waits for the server to confirm a name change: polls the own display name every 30 ms, at most
// 200 times, on a timer (the window stays responsive without a nested loop).
class AccountChangeWait : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 30;
    static constexpr int kPolls = 200;

    // currentName gives the own display name as the store holds it now.
    explicit AccountChangeWait(std::function<QString()> currentName, QObject *parent = nullptr);

    void start(const QString &expectedName);
    void cancel();
    bool isWaiting() const { return m_timer.isActive(); }
    // One poll, as the timer does it.
    void poll();

signals:
    void confirmed();
    void timedOut();

private:
    std::function<QString()> m_currentName;
    QString m_expected;
    int m_polls = 0;
    QTimer m_timer;
};

} // namespace settingsdialog
