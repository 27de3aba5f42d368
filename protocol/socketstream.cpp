/*
 * Wraps a connected socket descriptor as a ByteSource with timed reads and writes. readExact and
 * writeAll loop over recv and send, using poll to wait when the descriptor would block. shutdown
 * sets a shared flag that stops both loops and shuts the socket both ways. A mutex keeps whole
 * writes from several threads from interleaving, and the destructor closes the descriptor.
 */
#include "socketstream.h"

#include <QMutexLocker>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

SocketStream::SocketStream(int fd)
    : m_fd(fd)
{
}

SocketStream::~SocketStream()
{
    ::close(m_fd);
}

bool SocketStream::waitFor(short events, int timeoutMs) const
{
    pollfd p{m_fd, events, 0};
    for (;;) {
        // Only EINTR retries, and it restarts the full timeout; a timeout (0) or any other error
        // means not ready.
        const int n = ::poll(&p, 1, timeoutMs);
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

bool SocketStream::readExact(char *buffer, qsizetype n)
{
    qsizetype done = 0;
    while (done < n) {
        if (m_shutDown.load())
            return false;
        // With a timeout set, only the first byte is waited for with it; after that, a blocking
        // recv waits without one.
        if (done == 0 && m_readTimeoutMs > 0 && !waitFor(POLLIN, m_readTimeoutMs))
            return false;
        // A return of 0 means the peer closed, which fails the read, as does any error except
        // EINTR.
        const ssize_t got = ::recv(m_fd, buffer + done, size_t(n - done), 0);
        if (got > 0)
            done += got;
        else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Descriptors taken over from Qt sockets are non-blocking.
            if (!waitFor(POLLIN, m_readTimeoutMs))
                return false;
        } else if (got == 0 || errno != EINTR)
            return false;
    }
    return true;
}

bool SocketStream::writeAll(const QByteArray &bytes)
{
    QMutexLocker lock(&m_writeLock);
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (m_shutDown.load())
            return false;
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE, and MSG_DONTWAIT turns a full
        // send buffer into EAGAIN so the poll timeout bounds the wait.
        const ssize_t sent =
            ::send(m_fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            done += sent;
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(POLLOUT, m_writeTimeoutMs))
            continue;
        // A reader that stalls would otherwise hold every other writer behind this lock.
        lock.unlock();
        shutdown();
        return false;
    }
    return true;
}

void SocketStream::shutdown()
{
    // exchange lets only the first caller shut the socket down.
    if (!m_shutDown.exchange(true))
        ::shutdown(m_fd, SHUT_RDWR);
}

QByteArray SocketStream::peerAddress() const
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (::getpeername(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in &>(address).sin_addr, text, sizeof(text));
    else if (address.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6 &>(address).sin6_addr, text, sizeof(text));
    // An unknown family leaves text zeroed, giving an empty array.
    return QByteArray(text);
}

int SocketStream::peerPort() const
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (::getpeername(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 0;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6 &>(address).sin6_port);
    return 0;
}
