#include "tcplistener.h"

#include "clientconnection.h"

#include <QMutexLocker>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

// Connection threads keep little on the stack; a small one keeps a thousand idle clients cheap.
constexpr uint kConnectionStack = 256 * 1024;
// A fixed kernel send buffer: a client that stops reading shows up as a backlog of ours (and
// loses its connection after the stall limit) instead of vanishing into megabytes of buffer.
constexpr int kSendBuffer = 128 * 1024;

} // namespace

TcpListener::TcpListener(ConnectionHandler serve)
    : m_serve(std::move(serve))
    , m_socket([this] { reapFinished(); }, [this](int socket) { accept(socket); })
{
}

TcpListener::~TcpListener()
{
    stop();
}

bool TcpListener::listen(quint16 port, QString *error)
{
    stop();
    return m_socket.open(SOCK_STREAM, port, error);
}

void TcpListener::stop()
{
    if (!m_socket.isOpen())
        return;
    m_socket.stopThread();
    m_socket.close();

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

int TcpListener::connectionCount() const
{
    QMutexLocker locker(&m_lock);
    return int(m_workers.size() - m_finished.size());
}

void TcpListener::accept(int listeningSocket)
{
    const int client = ::accept4(listeningSocket, nullptr, nullptr, SOCK_CLOEXEC);
    if (client >= 0)
        startConnection(client);
}

void TcpListener::startConnection(int socket)
{
    sockaddr_in peer{};
    socklen_t peerSize = sizeof peer;
    ::getpeername(socket, reinterpret_cast<sockaddr *>(&peer), &peerSize);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &kSendBuffer, sizeof kSendBuffer);

    auto connection = std::make_shared<ClientConnection>(socket, QString::fromLatin1(text), ntohs(peer.sin_port));
    QMutexLocker locker(&m_lock);
    const quint64 id = m_nextId++;
    std::unique_ptr<QThread> thread(QThread::create([this, connection, id] {
        m_serve(connection);
        connection->close();
        QMutexLocker finishedLocker(&m_lock);
        m_finished.push_back(id);
    }));
    thread->setStackSize(kConnectionStack);
    thread->start();
    m_workers.emplace(id, Worker{std::move(connection), std::move(thread)});
}

void TcpListener::reapFinished()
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
