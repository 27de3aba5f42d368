#include "tcplistener.h"

#include "clientconnection.h"

#include <QMutexLocker>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Sessions keep little on the stack; a small one keeps a thousand idle clients cheap.
constexpr uint kSessionStack = 256 * 1024;
// A fixed kernel send buffer: a client that stops reading shows up as a backlog of ours (and
// loses its connection after the stall limit) instead of vanishing into megabytes of buffer.
constexpr int kSendBuffer = 128 * 1024;

QString errorText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

TTcpListener::TTcpListener(Session session)
    : m_session(std::move(session))
{
}

TTcpListener::~TTcpListener()
{
    stop();
}

bool TTcpListener::listen(quint16 port, QString *error)
{
    stop();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        if (error)
            *error = errorText();
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_socket = fd;
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_acceptor = std::thread([this] { acceptLoop(); });
    return true;
}

void TTcpListener::stop()
{
    if (m_socket < 0)
        return;
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(m_wake, &one, sizeof one);
    m_acceptor.join();
    ::close(m_socket);
    ::close(m_wake);
    m_socket = -1;
    m_wake = -1;

    std::map<quint64, Worker> workers;
    {
        QMutexLocker locker(&m_lock);
        for (auto &[id, worker] : m_workers)
            worker.connection->close();
        workers.swap(m_workers);
        m_finished.clear();
    }
    for (auto &[id, worker] : workers)
        worker.thread->wait();
}

int TTcpListener::connectionCount() const
{
    QMutexLocker locker(&m_lock);
    return int(m_workers.size() - m_finished.size());
}

void TTcpListener::acceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (::poll(fds, 2, 1000) < 0 && errno != EINTR)
            return;
        reapFinished();
        if (fds[1].revents & POLLIN)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        const int client = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0)
            startSession(client);
    }
}

void TTcpListener::startSession(int socket)
{
    sockaddr_in peer{};
    socklen_t peerSize = sizeof peer;
    ::getpeername(socket, reinterpret_cast<sockaddr *>(&peer), &peerSize);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &kSendBuffer, sizeof kSendBuffer);

    auto connection = std::make_shared<TClientConnection>(socket, QString::fromLatin1(text), ntohs(peer.sin_port));
    QMutexLocker locker(&m_lock);
    const quint64 id = m_nextId++;
    std::unique_ptr<QThread> thread(QThread::create([this, connection, id] {
        m_session(connection);
        connection->close();
        QMutexLocker finishedLocker(&m_lock);
        m_finished.push_back(id);
    }));
    thread->setStackSize(kSessionStack);
    thread->start();
    m_workers.emplace(id, Worker{std::move(connection), std::move(thread)});
}

void TTcpListener::reapFinished()
{
    std::vector<std::unique_ptr<QThread>> done;
    {
        QMutexLocker locker(&m_lock);
        for (const quint64 id : m_finished) {
            auto it = m_workers.find(id);
            if (it == m_workers.end())
                continue;
            done.push_back(std::move(it->second.thread));
            m_workers.erase(it);
        }
        m_finished.clear();
    }
    for (auto &thread : done)
        thread->wait();
}
