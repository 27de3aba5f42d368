#include "ftpserver.h"

#include "ftpsession.h"
#include "ftpsessionconfig.h"
#include "ftpsocket.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

struct TFTPServer::SessionThread
{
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
    m_listener = ftpsocket::listenOnAllAddresses(port, &failure);
    m_stopEvent = UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!m_listener.valid() || !m_stopEvent.valid()) {
        if (error)
            *error = failure.isEmpty() ? ftpsocket::errorText(errno) : failure;
        m_listener.reset();
        m_stopEvent.reset();
        return false;
    }
    const auto local = SocketAddress::local(m_listener.get());
    m_port = local ? local->port() : port;
    m_config = std::make_unique<FtpSessionConfig>(FtpSessionConfig{
        QFile::encodeName(rootFolder), FtpAccount(userName, password), m_limits,
        [this](const QString &text) { log(text); }});
    m_acceptor = std::thread([this] { acceptLoop(); });
    return true;
}

void TFTPServer::stop()
{
    if (!m_acceptor.joinable())
        return;
    // The event stays readable, so every wait of every session ends at once.
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_stopEvent.get(), &one, sizeof one);
    m_acceptor.join();
    for (const auto &session : m_sessions)
        session->thread.join();
    m_sessions.clear();
    m_listener.reset();
    m_stopEvent.reset();
    m_config.reset();
    m_port = 0;
}

void TFTPServer::acceptLoop()
{
    for (;;) {
        if (ftpsocket::waitFor(m_listener.get(), POLLIN, m_stopEvent.get(), -1) != ftpsocket::Wait::Ready)
            return;
        UniqueFd control = ftpsocket::acceptOne(m_listener.get());
        if (!control.valid()) {
            // Out of descriptors or memory: the connection stays queued, so pause instead of spinning.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                log(QStringLiteral("FTP: cannot accept a session (%1)").arg(ftpsocket::errorText(errno)));
                if (ftpsocket::waitFor(m_stopEvent.get(), POLLIN, m_stopEvent.get(), 1000) != ftpsocket::Wait::Timeout)
                    return;
            }
            continue;
        }
        const auto peer = SocketAddress::peer(control.get());
        const QByteArray host = peer ? peer->hostKey() : QByteArray();
        const int running = reapSessions();
        if (running >= m_config->limits.maxSessions)
            refuse(std::move(control), "421 Too many connections, try again later.\r\n",
                   QStringLiteral("%1 sessions already open").arg(running));
        else if (sessionsFrom(host) >= m_config->limits.maxSessionsPerAddress)
            refuse(std::move(control), "421 Too many connections from your address, try again later.\r\n",
                   QStringLiteral("%1 sessions already open from this address").arg(sessionsFrom(host)));
        else
            startSession(std::move(control), host);
    }
}

void TFTPServer::startSession(UniqueFd control, const QByteArray &host)
{
    const auto local = SocketAddress::local(control.get());
    const auto peer = SocketAddress::peer(control.get());
    if (!local || !peer)
        return;
    auto session = std::make_unique<SessionThread>();
    session->host = host;
    SessionThread *state = session.get();
    const int stopFd = m_stopEvent.get();
    const FtpSessionConfig &config = *m_config;
    try {
        session->thread = std::thread([state, &config, stopFd, local = *local, peer = *peer,
                                       control = std::move(control)]() mutable {
            // A client that drops the data connection must not end the whole program.
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
            FtpSession(std::move(control), local, peer, config, stopFd).run();
            state->finished = true;
        });
    } catch (const std::system_error &error) {
        log(QStringLiteral("FTP: cannot start a session thread (%1)").arg(QString::fromLocal8Bit(error.what())));
        return;
    }
    m_sessions.push_back(std::move(session));
}

void TFTPServer::refuse(UniqueFd control, const QByteArray &reply, const QString &reason)
{
    [[maybe_unused]] const ssize_t sent = ::send(control.get(), reply.constData(), reply.size(), MSG_NOSIGNAL);
    const auto peer = SocketAddress::peer(control.get());
    const QByteArray host = peer ? peer->hostKey() : QByteArray();
    int suppressed = 0;
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    if (!m_refusalLog.allow(host, now, &suppressed))
        return;
    QString line = QStringLiteral("FTP %1: refused a session, %2")
                       .arg(QString::fromLatin1(peer ? peer->hostText() : QByteArray("?")), reason);
    if (suppressed > 0)
        line += QStringLiteral(" (%1 more refusals not logged)").arg(suppressed);
    log(line);
}

int TFTPServer::sessionsFrom(const QByteArray &host) const
{
    return static_cast<int>(std::count_if(m_sessions.begin(), m_sessions.end(), [&](const auto &session) {
        return !session->finished && session->host == host;
    }));
}

int TFTPServer::reapSessions()
{
    int running = 0;
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if ((*it)->finished) {
            (*it)->thread.join();
            it = m_sessions.erase(it);
        } else {
            ++running;
            ++it;
        }
    }
    return running;
}

void TFTPServer::log(const QString &text)
{
    const std::lock_guard lock(m_logMutex);
    if (m_logSink)
        m_logSink(text);
}
