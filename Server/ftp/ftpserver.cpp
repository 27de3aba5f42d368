/*
 * Runs the FTP store's accept loop and gives each control connection its own thread. start() opens
 * the listener, builds the shared FtpConnectionConfig and launches acceptLoop() on m_acceptor. The
 * loop waits on the listener and the stop event, checks the total and per-host connection limits,
 * and then either refuses the connection with a 421 reply or hands it to a new session thread.
 * Each session thread sets a finished flag, which reapConnections() uses to join and drop ended
 * threads before every limit check. stop() signals the event, joins the acceptor and then every
 * session thread, and only then releases the listener and the config.
 */
#include "ftpserver.h"

#include "ftpconnection.h"
#include "ftpconnectionconfig.h"
#include "socketcalls.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <system_error>
#include <unistd.h>

// Bookkeeping for one session thread. The thread sets finished as its last step while the acceptor
// reads it, which is why the flag is atomic.
struct TFTPServer::ConnectionThread {
    QByteArray host;
    std::thread thread;
    std::atomic<bool> finished = false;
};

TFTPServer::TFTPServer() = default;

TFTPServer::~TFTPServer()
{
    stop();
}

bool TFTPServer::start(quint16 port, const QString &rootFolder, const QString &userName, const QString &password,
                       QString *error)
{
    stop();
    QString failure;
    m_listener = net::listenOnAllAddresses(port, &failure);
    // A stop event without a descriptor also fails start(), because every wait in the acceptor and
    // the sessions depends on it.
    if (!m_listener.valid() || m_stop.descriptor() < 0) {
        if (error)
            *error = failure.isEmpty() ? net::errorText(errno) : failure;
        m_listener.reset();
        return false;
    }
    const auto local = SocketAddress::local(m_listener.get());
    // With port 0 the real port is read from the bound socket. The requested port is kept if the
    // local address cannot be read.
    m_port = local ? local->port() : port;
    // The config is built once per start() and shared by reference with every session thread. It
    // therefore has to outlive them, and stop() resets it only after joining all of them.
    m_config = std::make_unique<FtpConnectionConfig>(FtpConnectionConfig{QFile::encodeName(rootFolder),
                                                                         FtpAccount(userName, password), m_access,
                                                                         m_limits,
                                                                         [this](const QString &text) { log(text); }});
    m_acceptor = std::thread([this] { acceptLoop(); });
    return true;
}

void TFTPServer::stop()
{
    if (!m_acceptor.joinable())
        return;
    // The event stays readable, so every wait of every connection ends at once.
    m_stop.signal();
    // The acceptor is joined first, so m_connections no longer changes while the session threads
    // are being joined.
    m_acceptor.join();
    for (const auto &connection : m_connections)
        connection->thread.join();
    m_connections.clear();
    m_listener.reset();
    // The event is cleared only after every thread has ended, so no wait can be left blocking.
    m_stop.clear();
    m_config.reset();
    m_port = 0;
}

void TFTPServer::acceptLoop()
{
    for (;;) {
        // A timeout of -1 waits indefinitely. Any result other than Ready, such as a signalled
        // stop, ends the loop.
        if (net::waitFor(m_listener.get(), POLLIN, m_stop.descriptor(), -1) != net::Wait::Ready)
            return;
        UniqueFd control = net::acceptOne(m_listener.get());
        if (!control.valid()) {
            // Out of descriptors or memory: the connection stays queued, so pause instead of spinning.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                log(QStringLiteral("FTP: cannot accept a session (%1)").arg(net::errorText(errno)));
                // Waits up to one second on the stop event alone. A timeout resumes accepting,
                // while any other result ends the loop.
                if (net::waitFor(m_stop.descriptor(), POLLIN, m_stop.descriptor(), 1000) != net::Wait::Timeout)
                    return;
            }
            // Other accept failures are simply retried.
            continue;
        }
        const auto peer = SocketAddress::peer(control.get());
        // A peer whose address cannot be read gets an empty host key, so all such connections are
        // counted together under that key.
        const QByteArray host = peer ? peer->hostKey() : QByteArray();
        // Reaping first keeps ended sessions from counting against the limits. For example, with
        // maxConnections 64 and 64 sessions still running, the next connection gets the first 421.
        const int running = reapConnections();
        if (running >= m_config->limits.maxConnections)
            refuse(std::move(control), "421 Too many connections, try again later.\r\n",
                   QStringLiteral("%1 connections already open").arg(running));
        else if (connectionsFrom(host) >= m_config->limits.maxConnectionsPerAddress)
            refuse(std::move(control), "421 Too many connections from your address, try again later.\r\n",
                   QStringLiteral("%1 connections already open from this address").arg(connectionsFrom(host)));
        else
            startConnection(std::move(control), host);
    }
}

void TFTPServer::startConnection(UniqueFd control, const QByteArray &host)
{
    const auto local = SocketAddress::local(control.get());
    const auto peer = SocketAddress::peer(control.get());
    // Without both addresses the connection is dropped without a reply and without a thread.
    if (!local || !peer)
        return;
    auto connection = std::make_unique<ConnectionThread>();
    connection->host = host;
    ConnectionThread *state = connection.get();
    // The descriptor is copied into the lambda and the config is captured by reference. Both stay
    // valid because stop() joins this thread before resetting either.
    const int stopFd = m_stop.descriptor();
    const FtpConnectionConfig &config = *m_config;
    try {
        connection->thread =
            std::thread([state, &config, stopFd, local = *local, peer = *peer, control = std::move(control)]() mutable {
                // A client that drops the data connection must not end the whole program.
                sigset_t pipeSignal;
                sigemptyset(&pipeSignal);
                sigaddset(&pipeSignal, SIGPIPE);
                // Blocks SIGPIPE for this thread only, so a write to a closed socket returns an
                // error instead of raising the signal.
                pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
                FtpConnection(std::move(control), local, peer, config, stopFd).run();
                // Set as the last step, so reapConnections() only joins a thread that has nothing
                // left to run.
                state->finished = true;
            });
    } catch (const std::system_error &error) {
        // std::thread throws system_error when no thread can be created. The connection is then
        // logged and never recorded in m_connections.
        log(QStringLiteral("FTP: cannot start a session thread (%1)").arg(QString::fromLocal8Bit(error.what())));
        return;
    }
    m_connections.push_back(std::move(connection));
}

void TFTPServer::refuse(UniqueFd control, const QByteArray &reply, const QString &reason)
{
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE on the acceptor thread. The result is
    // ignored because nothing more is sent on this connection.
    [[maybe_unused]] const ssize_t sent = ::send(control.get(), reply.constData(), reply.size(), MSG_NOSIGNAL);
    const auto peer = SocketAddress::peer(control.get());
    const QByteArray host = peer ? peer->hostKey() : QByteArray();
    int suppressed = 0;
    const qint64 now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    // The throttle decides per host, using steady-clock milliseconds. Any count it reports in
    // suppressed is appended to the line that does get logged.
    if (!m_refusalLog.allow(host, now, &suppressed))
        return;
    QString line = QStringLiteral("FTP %1: refused a session, %2")
                       .arg(QString::fromLatin1(peer ? peer->hostText() : QByteArray("?")), reason);
    if (suppressed > 0)
        line += QStringLiteral(" (%1 more refusals not logged)").arg(suppressed);
    log(line);
}

int TFTPServer::connectionsFrom(const QByteArray &host) const
{
    return static_cast<int>(std::count_if(m_connections.begin(), m_connections.end(), [&](const auto &connection) {
        // Threads that have finished but are not yet reaped are not counted.
        return !connection->finished && connection->host == host;
    }));
}

int TFTPServer::reapConnections()
{
    int running = 0;
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        // This join returns promptly, because finished is only set as the thread's last statement.
        if ((*it)->finished) {
            (*it)->thread.join();
            it = m_connections.erase(it);
        } else {
            ++running;
            ++it;
        }
    }
    return running;
}

void TFTPServer::log(const QString &text)
{
    // Serializes sink calls from the acceptor and every session thread, so that lines are handed
    // over one at a time.
    const std::lock_guard lock(m_logMutex);
    if (m_logSink)
        m_logSink(text);
}
