#pragma once

#include "clientevents.h"
#include "connector.h"
#include "framing.h"
#include "reconnectbackoff.h"
#include "records.h"
#include "sessionconfig.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>

class ClientStore;
class SocketStream;
class TClientHandleThread;

// One logged-in session: connect (directly or through a proxy), login, the login watchdog,
// the heartbeat, logout and automatic reconnection. Owns the connection and its reader.
class ClientSession : public QObject
{
    Q_OBJECT

public:
    static constexpr int kHartInterval = 40000;
    static constexpr std::uint32_t kHartSilence = 5 * kHartInterval; // 200 000 ms
    static constexpr int kLogingInterval = 15000;

    ClientSession(SessionConfig &config, ClientStore &store, TickSource ticks = steadyTicks, QObject *parent = nullptr);
    ~ClientSession() override;

    SessionState state() const { return m_state; }
    bool isConnected() const;
    MenuState menuState() const { return m_menu; }

    // Connect when needed and send the login. Never blocks: the connect runs on a worker.
    void SendIdentity();
    // Tray item MConnect: cancels a connect under way, otherwise asks for the login dialog.
    void MConnectClick();
    // Ends the session, step by step; also the tray item MDisconnect.
    void ClientLogout();
    // The last organisation record arrived.
    void ClientLogin();
    void ProcessCBLoginResult(const TCBLoginResult &result);

    // Writes one whole message; false when not connected or the write failed.
    bool send(const QByteArray &message);

    // Timer handlers, public so that a driven clock can run them.
    void HartTimerTimer();
    void TimerLogingTimer();
    void TimerAutoConnectTimer();
    void restartLoginWatchdog();

    std::uint32_t LastReturnHartTick() const { return m_lastReturnHartTick.load(); }
    QTimer &HartTimer() { return m_hartTimer; }
    QTimer &TimerLoging() { return m_timerLoging; }
    QTimer &TimerAutoConnect() { return m_timerAutoConnect; }
    int localPort() const;
    QString serverHost() const { return m_serverHost; }

signals:
    void stateChanged(SessionState state);
    void menuStateChanged(const MenuState &menu);
    void balloon(const Balloon &balloon);
    void loginDialogRequested();
    void received(const Message &message);
    // Accepted login: the file-store fields of the answer (ProcessCBLoginResult step 2).
    void loginAccepted(const TCBLoginResult &result, const QString &serverHost);
    void loginRefused(const QString &result);
    void loggedIn();
    void loggedOut();

private:
    void connectedTo(int fd);
    void connectFailed();
    void sendLoginRecord();
    void closeConnection();
    void setState(SessionState state);
    void setMenu(MenuState menu);
    void startAutoConnect();
    // A logged-in or logging-in connection ended without the user asking: logout and say so.
    void connectionLost();
    QString nextAttemptText() const;

    SessionConfig &m_config;
    ClientStore &m_store;
    TickSource m_ticks;
    Connector m_connector;
    std::unique_ptr<SocketStream> m_stream;
    std::unique_ptr<TClientHandleThread> m_reader;
    std::atomic<std::uint32_t> m_lastReturnHartTick{0};
    QTimer m_hartTimer;
    QTimer m_timerLoging;
    QTimer m_timerAutoConnect;
    SessionState m_state = SessionState::Idle;
    MenuState m_menu;
    QString m_serverHost;
    quint64 m_generation = 0;
    ReconnectBackoff m_backoff;
    bool m_automaticAttempt = false; // the attempt under way was started by TimerAutoConnect
};
