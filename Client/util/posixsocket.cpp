/*
 * Wraps POSIX socket calls so that connecting, sending and receiving each become a blocking step
 * with a time limit. Every step first waits with poll through waitFor, so a silent peer ends in
 * ETIMEDOUT instead of hanging. Sends and receives use MSG_DONTWAIT, and connectWithin makes the
 * descriptor non-blocking only for the connect, then restores its flags.
 */
#include "posixsocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace posixsocket {

namespace {

// Waits until fd is ready for events or the limit passes; false with errno set otherwise.
bool waitFor(int fd, short events, int timeoutMs)
{
    pollfd entry{fd, events, 0};
    int ready;
    do {
        ready = ::poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    // poll sets no errno when the limit passes, so ETIMEDOUT is supplied as the reason.
    if (ready == 0)
        errno = ETIMEDOUT;
    return ready > 0;
}

} // namespace

bool parseIPv4(const QString &dotted, in_addr &address)
{
    return ::inet_pton(AF_INET, dotted.toLatin1().constData(), &address) == 1;
}

bool connectWithin(int fd, const sockaddr_in &peer, int timeoutMs)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
        return false;
    // A non-blocking connect usually fails with EINPROGRESS; the socket then becomes writable when
    // the attempt ends, and SO_ERROR holds the outcome.
    bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&peer), sizeof peer) == 0;
    if (!connected && errno == EINPROGRESS && waitFor(fd, POLLOUT, timeoutMs)) {
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) < 0)
            return false;
        errno = error;
        connected = error == 0;
    }
    // Restoring the flags can overwrite errno, so the connect's reason is saved around the fcntl
    // call.
    const int savedError = errno;
    ::fcntl(fd, F_SETFL, flags);
    errno = savedError;
    return connected;
}

bool sendAll(int fd, const QByteArray &bytes, int timeoutMs)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        if (!waitFor(fd, POLLOUT, timeoutMs))
            return false;
        const ssize_t n =
            ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        // On EAGAIN or EINTR n is -1; counting it as 0 sends the same bytes again after the next
        // wait.
        sent += std::max<ssize_t>(n, 0);
    }
    return true;
}

bool receiveExactly(int fd, char *buffer, qsizetype size, int timeoutMs)
{
    qsizetype received = 0;
    while (received < size) {
        if (!waitFor(fd, POLLIN, timeoutMs))
            return false;
        const ssize_t n = ::recv(fd, buffer + received, size_t(size - received), MSG_DONTWAIT);
        // recv returns 0 when the peer closed the stream before size bytes arrived; this is
        // reported as ECONNRESET.
        if (n == 0) {
            errno = ECONNRESET;
            return false;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        received += std::max<ssize_t>(n, 0);
    }
    return true;
}

void closeSocket(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace posixsocket
