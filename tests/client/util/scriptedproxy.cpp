/*
 * Runs the scripted proxy on one background thread. The constructor binds loopback TCP and UDP
 * sockets and a stop pipe, then serve accepts one client and answers it request by request. Every
 * wait also polls the stop pipe, so the destructor ends the thread by writing one byte, then joins
 * it before closing the descriptors. Requests are stored under a mutex because the test thread
 * reads them while serve is still running.
 */
#include "scriptedproxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int stepTimeoutMs = 5000;

// Binding port 0 lets the kernel choose a free port, which getsockname then reads back into port.
int boundSocket(int type, int &port)
{
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// True when fd became readable before the stop pipe did and the time ran out.
bool readable(int fd, int stop, int timeoutMs)
{
    pollfd waits[2] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
    return ::poll(waits, 2, timeoutMs) > 0 && waits[0].revents != 0 && waits[1].revents == 0;
}

} // namespace

ScriptedProxy::ScriptedProxy(QList<QByteArray> answers)
    : m_answers(std::move(answers))
{
    m_listener = boundSocket(SOCK_STREAM, m_tcpPort);
    ::listen(m_listener, 1);
    m_udp = boundSocket(SOCK_DGRAM, m_udpPort);
    [[maybe_unused]] const int piped = ::pipe2(m_stop, O_CLOEXEC);
    // The thread starts last, after every descriptor that serve uses exists.
    m_thread = std::thread(&ScriptedProxy::serve, this);
}

ScriptedProxy::~ScriptedProxy()
{
    [[maybe_unused]] const ssize_t written = ::write(m_stop[1], "x", 1);
    // Joining before closing keeps serve from polling descriptors that are already closed.
    m_thread.join();
    for (int fd : {m_listener, m_udp, m_stop[0], m_stop[1]})
        ::close(fd);
}

void ScriptedProxy::serve()
{
    if (!readable(m_listener, m_stop[0], stepTimeoutMs))
        return;
    const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    for (const QByteArray &answer : std::as_const(m_answers)) {
        char buffer[512];
        if (!readable(client, m_stop[0], stepTimeoutMs))
            break;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        {
            const std::lock_guard lock(m_mutex);
            m_requests << QByteArray(buffer, n);
        }
        ::send(client, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
    }
    // Hold the connection, as a proxy keeps the relay, until the test ends.
    readable(m_stop[0], -1, -1);
    ::close(client);
}

QList<QByteArray> ScriptedProxy::requests() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

QByteArray ScriptedProxy::nextDatagram() const
{
    if (!readable(m_udp, m_stop[0], stepTimeoutMs))
        return {};
    QByteArray datagram(2048, Qt::Uninitialized);
    const ssize_t n = ::recv(m_udp, datagram.data(), size_t(datagram.size()), 0);
    // A failed recv gives an empty datagram, just as a timeout does.
    datagram.resize(std::max<ssize_t>(n, 0));
    return datagram;
}
