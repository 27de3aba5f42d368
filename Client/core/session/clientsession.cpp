/*
 * Drives one client connection from connect to logout. SendIdentity starts the Connector;
 * connectedTo builds the stream and reader thread, starts the login watchdog and sends the login
 * record. ProcessCBLoginResult handles the server's answer, and ClientLogin switches on the
 * heartbeat. Every failure path goes through ClientLogout, which closes everything and, unless
 * auto-connect is off, arms the next attempt with the backoff delay. m_generation ties each
 * reader's queued signals to its own connection. m_lastReturnHartTick is written by the reader
 * thread and read by the heartbeat. State and menu signals fire only on real changes.
 */
#include "clientsession.h"

#include "clientstore.h"
#include "hostaddress.h"
#include "loginrecord.h"
#include "socketstream.h"
#include "tclienthandlethread.h"
#include "texts.h"
#include "wire.h"

#include <QDate>

#include <netinet/in.h>
#include <sys/socket.h>

namespace {

MenuState idleMenu(int base)
{
    MenuState menu;
    // Idle: only connect, connection settings and N2 are enabled.
    menu.enabled = {MenuItem::MConnect, MenuItem::MConnectSet, MenuItem::N2};
    menu.connectCaption = texts::text(base, 154);
    return menu;
}

} // namespace

ClientSession::ClientSession(SessionConfig &config, ClientStore &store, TickSource ticks, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_store(store)
    , m_ticks(std::move(ticks))
{
    qRegisterMetaType<Message>();
    m_hartTimer.setInterval(kHartInterval);
    m_timerLoging.setInterval(kLogingInterval);
    // The watchdog repeats, but TimerLogingTimer stops it on its first timeout.
    m_timerLoging.setSingleShot(false);
    // Each attempt arms the next one with its own delay.
    m_timerAutoConnect.setSingleShot(true);
    connect(&m_hartTimer, &QTimer::timeout, this, &ClientSession::HartTimerTimer);
    connect(&m_timerLoging, &QTimer::timeout, this, &ClientSession::TimerLogingTimer);
    connect(&m_timerAutoConnect, &QTimer::timeout, this, &ClientSession::TimerAutoConnectTimer);
    connect(&m_connector, &Connector::connected, this, &ClientSession::connectedTo);
    connect(&m_connector, &Connector::failed, this, [this] { connectFailed(); });
    m_menu = idleMenu(m_config.language);
}

ClientSession::~ClientSession()
{
    // Any pending attempt is cancelled first, then the reader is joined and the stream released.
    m_connector.cancel();
    closeConnection();
}

bool ClientSession::isConnected() const
{
    return m_stream && m_stream->isOpen();
}

int ClientSession::localPort() const
{
    if (!m_stream)
        return 0;
    // The local port is read back with getsockname. It is 0 without a stream or on failure, and
    // ntohs turns it from network order.
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    if (::getsockname(m_stream->descriptor(), reinterpret_cast<sockaddr *>(&local), &length) != 0)
        return 0;
    return ntohs(local.sin_port);
}

void ClientSession::setState(SessionState state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void ClientSession::setMenu(MenuState menu)
{
    if (menu == m_menu)
        return;
    m_menu = std::move(menu);
    emit menuStateChanged(m_menu);
}

void ClientSession::SendIdentity()
{
    if (isConnected()) {
        sendLoginRecord();
        return;
    }
    // A second request while an attempt runs is ignored.
    if (m_connector.isRunning())
        return;
    m_serverHost = m_config.connectHost();
    MenuState menu = m_menu;
    // MConnect stays enabled, captioned 153, so the user can abort; MConnectClick logs out while
    // Connecting.
    menu.enabled.insert(MenuItem::MConnect);
    menu.connectCaption = texts::text(m_config.language, 153);
    setMenu(menu);
    setState(SessionState::Connecting);
    proxyconnect::Target target;
    target.host = m_serverHost;
    target.port = m_config.ServerPort;
    target.proxy = m_config.proxy;
    m_connector.start(target);
}

void ClientSession::connectedTo(int fd)
{
    // Closing first also bumps the generation, so signals the old reader already queued are
    // dropped.
    closeConnection();
    m_stream = std::make_unique<SocketStream>(fd);
    m_reader = std::make_unique<TClientHandleThread>(*m_stream, m_lastReturnHartTick, m_ticks);
    // Records a reader queued before its connection was closed are dropped by generation.
    const quint64 generation = ++m_generation;
    connect(
        m_reader.get(), &TClientHandleThread::received, this,
        [this, generation](const Message &message) {
            // Example: the old reader's record tagged 4 arrives after this connection took 5, and
            // it is ignored.
            if (generation == m_generation)
                emit received(message);
        },
        Qt::QueuedConnection);
    // An unknown code cannot be read past; like a broken line it ends the session.
    const auto dropped = [this, generation] {
        if (generation == m_generation)
            connectionLost();
    };
    connect(m_reader.get(), &TClientHandleThread::unknownCode, this, dropped, Qt::QueuedConnection);
    connect(m_reader.get(), &TClientHandleThread::connectionClosed, this, dropped, Qt::QueuedConnection);
    m_reader->start();
    m_automaticAttempt = false;
    // If no organisation arrives within kLogingInterval, TimerLogingTimer logs out.
    m_timerLoging.start();
    setState(SessionState::AwaitingOrganisation);
    sendLoginRecord();
}

void ClientSession::connectFailed()
{
    // The flag is read before ClientLogout, which arms the next attempt through startAutoConnect,
    // so the backoff check sees the delay just chosen.
    const bool automatic = m_automaticAttempt;
    m_automaticAttempt = false;
    ClientLogout();
    // Quick automatic retries fail quietly; once they reach the full interval they speak as
    // often as the fixed interval did.
    if (automatic && m_backoff.current() < std::max(1, m_config.AutoConnectInterval))
        return;
    emit balloon(Balloon{texts::text(m_config.language, 64), texts::text(m_config.language, 158) + nextAttemptText(),
                         BalloonIcon::Error, 10});
}

void ClientSession::connectionLost()
{
    ClientLogout();
    emit balloon(Balloon{texts::text(m_config.language, 435), texts::text(m_config.language, 436) + nextAttemptText(),
                         BalloonIcon::Warning, 10});
}

QString ClientSession::nextAttemptText() const
{
    // Empty when no retry is armed, for example with DontAutoConnect set.
    if (!m_timerAutoConnect.isActive())
        return {};
    // The interval is in milliseconds; 15000 shows as 15.
    return texts::text(m_config.language, 437).arg(m_timerAutoConnect.interval() / 1000);
}

void ClientSession::sendLoginRecord()
{
    const TCBLogin record = makeLoginRecord(m_config, util::GetHostIP(QString()), localPort(), QDate::currentDate());
    m_store.setLoginName(m_config.LoginName);
    // A failed write ends the session at once.
    if (!send(toServer::frame<skLogin>(record)))
        ClientLogout();
}

bool ClientSession::send(const QByteArray &message)
{
    return isConnected() && m_stream->writeAll(message);
}

void ClientSession::closeConnection()
{
    // The generation rises even with no reader, so nothing queued earlier is delivered.
    ++m_generation;
    if (m_reader) {
        // Removing the notifications first: a logout the client starts is no drop.
        m_reader->disconnect(this);
        m_reader->stopAndJoin();
        m_reader.reset();
    }
    // The stream is released only after the reader, which references it, has been joined.
    m_stream.reset();
}

void ClientSession::ProcessCBLoginResult(const TCBLoginResult &result)
{
    if (!result.IsLogin) {
        // The reason is copied before ClientLogout clears the session.
        const QString text = result.Result.text();
        ClientLogout();
        emit balloon(Balloon{texts::text(m_config.language, 67), text, BalloonIcon::Error, 15});
        // Only a refusal with no reason text retries. Otherwise the retry that ClientLogout just
        // armed is stopped.
        if (!m_config.DontAutoConnect && text.isEmpty())
            startAutoConnect();
        else
            m_timerAutoConnect.stop();
        emit loginRefused(text);
        return;
    }
    emit loginAccepted(result, m_serverHost);
}

void ClientSession::ClientLogin()
{
    const int base = m_config.language;
    MenuState menu;
    menu.enabled = {MenuItem::MConnectSet, MenuItem::MDisconnect, MenuItem::N2,
                    MenuItem::N13,         MenuItem::MBorad,      MenuItem::States};
    // Items that send in the user's own name need the own record.
    if (m_store.Me())
        menu.enabled += {MenuItem::N1,  MenuItem::N7,  MenuItem::N9,        MenuItem::N10,
                         MenuItem::N11, MenuItem::N24, MenuItem::FileUpload};
    menu.connectCaption = texts::text(base, 154);
    m_timerAutoConnect.stop();
    // The backoff restarts, so a later drop starts again with the short delays.
    m_backoff.reset();
    m_timerLoging.stop();
    m_store.stBoard().clear();
    setMenu(menu);
    m_hartTimer.start();
    // Silence is measured from login, not from some earlier answer.
    m_lastReturnHartTick.store(m_ticks());
    setState(SessionState::LoggedIn);
    if (const Employee *me = m_store.Me()) {
        const QString text = texts::text(base, 155) + me->Name.text() + u'\n' + texts::text(base, 156)
            + m_config.applicationTitle + texts::text(base, 72);
        emit balloon(Balloon{texts::text(base, 70), text, BalloonIcon::Information, 10});
    }
    emit loggedIn();
}

void ClientSession::HartTimerTimer()
{
    if (!isConnected())
        return;
    const Employee *me = m_store.Me();
    TCBOnLineCheck check{};
    if (me)
        check.Seq = me->seq;
    // Without the user's own record no heartbeat can be sent, so the session ends.
    if (!me) {
        ClientLogout();
        return;
    }
    // Unsigned subtraction survives tick wrap. Example: last 0xFFFFFF00 and now 0x100 give 0x200,
    // that is 512 ms.
    if (!send(toServer::frame<skOnlineCheck>(check)) || std::uint32_t(m_ticks() - m_lastReturnHartTick.load()) > kHartSilence)
        connectionLost();
}

void ClientSession::TimerLogingTimer()
{
    // Stopped explicitly because the timer is not single-shot.
    m_timerLoging.stop();
    ClientLogout();
    emit balloon(
        Balloon{texts::text(m_config.language, 64), texts::text(m_config.language, 158), BalloonIcon::Error, 10});
}

void ClientSession::restartLoginWatchdog()
{
    // Stop then start gives a full new interval.
    m_timerLoging.stop();
    m_timerLoging.start();
}

void ClientSession::startAutoConnect()
{
    // The backoff is in seconds and the timer in milliseconds.
    m_timerAutoConnect.setInterval(m_backoff.next(m_config.AutoConnectInterval) * 1000);
    m_timerAutoConnect.start();
}

void ClientSession::ClientLogout()
{
    m_connector.cancel();
    closeConnection();
    m_timerAutoConnect.stop();
    m_timerLoging.stop();
    m_hartTimer.stop();
    setMenu(idleMenu(m_config.language));
    // The store is cleared after the reader is gone, so no queued record reaches it afterwards.
    m_store.logout();
    if (!m_config.DontAutoConnect)
        startAutoConnect();
    setState(SessionState::Idle);
    emit loggedOut();
}

void ClientSession::TimerAutoConnectTimer()
{
    // With any setting missing nothing is re-armed, so automatic retries end here.
    if (m_config.DontAutoConnect || m_config.HostName.trimmed().isEmpty() || m_config.ServerPort <= 0
        || m_config.LoginName.isEmpty() || m_config.Password.isEmpty())
        return;
    // Marked automatic only when this really starts an attempt; when connected, SendIdentity just
    // resends the login record.
    if (!isConnected() && !m_connector.isRunning())
        m_automaticAttempt = true;
    SendIdentity();
}

void ClientSession::MConnectClick()
{
    // While an attempt or login is pending, MConnect acts as cancel.
    if (m_state == SessionState::Connecting || m_state == SessionState::AwaitingOrganisation) {
        ClientLogout();
        return;
    }
    // Stopping the retry keeps an automatic attempt from starting while the login dialog is open.
    m_timerAutoConnect.stop();
    emit loginDialogRequested();
}
