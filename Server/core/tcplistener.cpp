/*
 * Accepts TCP clients and runs each one on its own small-stack POSIX thread. The polled socket's
 * thread calls accept() for each pending connection and reapFinished() to join threads whose serve
 * call has returned. Each worker thread appends its id to m_finished under m_lock when it ends.
 * startConnection enforces a total cap derived from the descriptor limit and a per-address cap,
 * tunes the socket, then starts the thread. Refusals and accept failures are logged through a
 * throttle, so a flood produces few lines. stop() closes every connection, then destroys the
 * workers outside the lock, which joins their threads.
 */
#include "tcplistener.h"

#include "clientconnection.h"
#include "logthrottle.h"
#include "steadyclock.h"

#include <QMutexLocker>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// Connection threads keep little on the stack; a small one keeps a thousand idle clients cheap.
constexpr size_t kConnectionStack = 256 * 1024;
// A fixed kernel send buffer: a client that stops reading shows up as a backlog of ours (and
// loses its connection after the stall limit) instead of vanishing into megabytes of buffer.
constexpr int kSendBuffer = 128 * 1024;
constexpr int kDescriptorsPerConnection = 2;

// Descriptors kept for everything else: database connections, the file store, log files.
int reservedDescriptors(rlim_t limit)
{
    // At least 128, or a quarter of the limit when that is larger; a limit of 1024 reserves 256.
    return int(std::max<rlim_t>(128, limit / 4));
}

} // namespace

// One session thread: a plain POSIX thread with a small stack, joined by its owner.
class TcpListener::Worker
{
public:
    Worker(std::shared_ptr<ClientConnection> connection, std::function<void()> body)
        : m_connection(std::move(connection))
        , m_body(std::move(body))
    {
    }
    // Destruction blocks until the thread has ended.
    ~Worker() { join(); }

    // 0 or the error of pthread_create.
    int start()
    {
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, kConnectionStack);
        // The thread receives this pointer, so the Worker must outlive it; the join in the
        // destructor ensures that.
        const int error = pthread_create(&m_thread, &attributes, &Worker::run, this);
        pthread_attr_destroy(&attributes);
        m_started = error == 0;
        return error;
    }
    void join()
    {
        // exchange makes the join happen once, and not at all when start failed.
        if (std::exchange(m_started, false))
            pthread_join(m_thread, nullptr);
    }
    ClientConnection &connection() const { return *m_connection; }

private:
    static void *run(void *self)
    {
        static_cast<Worker *>(self)->m_body();
        return nullptr;
    }

    const std::shared_ptr<ClientConnection> m_connection;
    const std::function<void()> m_body;
    pthread_t m_thread{};
    bool m_started = false;
};

TcpListener::TcpListener(ConnectionHandler serve)
    : m_serve(std::move(serve))
    , m_refusals(std::make_unique<LogThrottle>(3, 60000))
    , m_socket([this] { reapFinished(); }, [this](int socket) { accept(socket); })
{
}

TcpListener::~TcpListener()
{
    stop();
}

void TcpListener::setLimits(const Limits &limits)
{
    QMutexLocker locker(&m_lock);
    m_limits = limits;
}

void TcpListener::setLog(Log log)
{
    QMutexLocker locker(&m_lock);
    m_log = std::move(log);
}

bool TcpListener::listen(quint16 port, QString *error)
{
    // A second listen first stops the running one, closing all its connections.
    stop();
    return m_socket.open(SOCK_STREAM, port, error);
}

void TcpListener::stop()
{
    if (!m_socket.isOpen())
        return;
    // The polling thread stops before the socket closes, so no accept or reap runs during
    // teardown.
    m_socket.stopThread();
    m_socket.close();

    std::map<quint64, std::unique_ptr<Worker>> workers;
    {
        QMutexLocker locker(&m_lock);
        for (auto &[id, worker] : m_workers)
            worker->connection().close();
        // Workers are moved out under the lock and destroyed after it is released, because each
        // ending thread takes m_lock to record its id, and joining under the lock would deadlock.
        workers.swap(m_workers);
        m_finished.clear();
    }
    workers.clear();
}

int TcpListener::connectionCount() const
{
    QMutexLocker locker(&m_lock);
    // Workers that have finished but are not yet reaped are not counted.
    return int(m_workers.size() - m_finished.size());
}

int TcpListener::connectionCap() const
{
    QMutexLocker locker(&m_lock);
    rlimit limit{};
    // With no known limit, only the configured maximum applies.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return m_limits.maxConnections;
    // Example: a limit of 1024 reserves 256, leaving (1024 - 256) / 2 = 384 connections; the limit
    // is capped at 1 << 24 before the cast to int.
    const int allowed = (int(std::min<rlim_t>(limit.rlim_cur, 1 << 24)) - reservedDescriptors(limit.rlim_cur))
        / kDescriptorsPerConnection;
    // At least one connection is allowed even when the reserve exceeds the limit.
    return std::clamp(allowed, 1, m_limits.maxConnections);
}

void TcpListener::accept(int listeningSocket)
{
    // SOCK_CLOEXEC keeps client sockets out of any child process.
    const int client = ::accept4(listeningSocket, nullptr, nullptr, SOCK_CLOEXEC);
    if (client >= 0) {
        startConnection(client);
        return;
    }
    // Only these resource shortages pause; any other accept error returns at once.
    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // The connection stays queued; pause rather than spin on it.
        int suppressed = 0;
        if (m_refusals->allow(QByteArrayLiteral("accept"), steadyMs(), &suppressed))
            log(QStringLiteral("Cannot accept a connection: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void TcpListener::startConnection(int socket)
{
    sockaddr_in peer{};
    socklen_t peerSize = sizeof peer;
    ::getpeername(socket, reinterpret_cast<sockaddr *>(&peer), &peerSize);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    const QString address = QString::fromLatin1(text);

    // The cap is read before m_lock is taken because connectionCap locks it too.
    const int cap = connectionCap();
    QMutexLocker locker(&m_lock);
    const int open = int(m_workers.size() - m_finished.size());
    if (open >= cap) {
        locker.unlock();
        refuse(socket, address, QStringLiteral("%1 connections open").arg(open));
        return;
    }
    // Connections that are no longer connected, such as ended ones awaiting reaping, do not count
    // against the address.
    const auto fromPeer = std::count_if(m_workers.begin(), m_workers.end(), [&](const auto &entry) {
        return entry.second->connection().isConnected() && entry.second->connection().peerAddress() == address;
    });
    if (fromPeer >= m_limits.maxPerAddress) {
        locker.unlock();
        refuse(socket, address, QStringLiteral("%1 connections open from this address").arg(fromPeer));
        return;
    }
    const std::chrono::milliseconds loginTimeout = m_limits.loginTimeout;

    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &kSendBuffer, sizeof kSendBuffer);
    auto connection = std::make_shared<ClientConnection>(socket, address, ntohs(peer.sin_port));
    connection->setLoginTimeout(loginTimeout);
    const quint64 id = m_nextId++;
    // After serve returns, the body closes the connection and records its id, and the listener's
    // thread joins it later in reapFinished.
    auto worker = std::make_unique<Worker>(connection, [this, connection, id] {
        m_serve(connection);
        connection->close();
        QMutexLocker finishedLocker(&m_lock);
        m_finished.push_back(id);
    });
    // On failure the worker is dropped without being registered, and its id is simply skipped.
    if (const int error = worker->start()) {
        locker.unlock();
        // The connection owns the socket and closes it with the last reference.
        log(QStringLiteral("Cannot start a thread for %1: %2; connection closed")
                .arg(address, QString::fromLocal8Bit(std::strerror(error))));
        return;
    }
    m_workers.emplace(id, std::move(worker));
}

void TcpListener::refuse(int socket, const QString &peer, const QString &reason)
{
    ::close(socket);
    int suppressed = 0;
    if (!m_refusals->allow(peer.toLatin1(), steadyMs(), &suppressed))
        return;
    QString line = QStringLiteral("Refused a connection from %1: %2").arg(peer, reason);
    if (suppressed > 0)
        line += QStringLiteral(" (%1 more refusals not logged)").arg(suppressed);
    log(line);
}

void TcpListener::reapFinished()
{
    std::vector<std::unique_ptr<Worker>> done;
    {
        QMutexLocker locker(&m_lock);
        // Ids whose workers were already taken by stop() are skipped.
        for (const quint64 id : m_finished) {
            auto it = m_workers.find(id);
            if (it == m_workers.end())
                continue;
            done.push_back(std::move(it->second));
            m_workers.erase(it);
        }
        m_finished.clear();
    }
    // Joining happens here, outside the lock, for the same reason as in stop().
    done.clear();
}

void TcpListener::log(const QString &text) const
{
    Log sink;
    {
        QMutexLocker locker(&m_lock);
        // The sink is copied under the lock and called outside it, so a slow sink does not hold up
        // threads that need m_lock.
        sink = m_log;
    }
    if (sink)
        sink(text);
}
