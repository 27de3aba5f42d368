/*
 * Wraps socket calls for the server's connections. Every socket made here is non-blocking and
 * close-on-exec, so sending and connecting go through waitFor. waitFor polls the socket beside a
 * stop descriptor until the socket is ready, the time-out passes or a stop arrives. Failures come
 * back as an empty UniqueFd or as false, with the system's text in *error where a pointer is
 * taken.
 */
#include "socketcalls.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace net {

namespace {

UniqueFd newSocket(int family)
{
    return UniqueFd(::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
}

bool bindAndListen(int fd, const sockaddr *address, socklen_t length, int backlog, QString *error)
{
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, address, length) == 0 && ::listen(fd, backlog) == 0)
        return true;
    *error = errorText(errno);
    return false;
}

} // namespace

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

Wait waitFor(int fd, short events, int stopFd, int timeoutMs)
{
    pollfd fds[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(fds, 2, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return Wait::Failed;
        if (ready == 0)
            return Wait::Timeout;
        // A stop is reported even when the socket became ready in the same poll.
        if (fds[1].revents != 0)
            return Wait::Stopped;
        return Wait::Ready;
    }
}

bool sendAll(int fd, const char *data, qsizetype size, int stopFd, int timeoutMs)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent > 0) {
            data += sent;
            size -= sent;
            continue;
        }
        // A return of 0, EAGAIN or EINTR leads to a wait. A stop, time-out or poll failure during
        // that wait ends the send with false.
        if (sent < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (waitFor(fd, POLLOUT, stopFd, timeoutMs) != Wait::Ready)
            return false;
    }
    return true;
}

UniqueFd listenOnAllAddresses(quint16 port, QString *error)
{
    UniqueFd fd = newSocket(AF_INET6);
    if (fd.valid()) {
        const int off = 0;
        ::setsockopt(fd.get(), IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_any;
        address.sin6_port = htons(port);
        // A bind or listen failure on the IPv6 socket is returned directly. Only a failure to
        // create that socket falls back to IPv4.
        if (!bindAndListen(fd.get(), reinterpret_cast<sockaddr *>(&address), sizeof address, 64, error))
            return {};
        return fd;
    }
    // A host without IPv6 serves IPv4 only.
    fd = newSocket(AF_INET);
    if (!fd.valid()) {
        *error = errorText(errno);
        return {};
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (!bindAndListen(fd.get(), reinterpret_cast<sockaddr *>(&address), sizeof address, 64, error))
        return {};
    return fd;
}

UniqueFd listenOn(const SocketAddress &address, QString *error)
{
    UniqueFd fd = newSocket(address.family());
    if (!fd.valid()) {
        *error = errorText(errno);
        return {};
    }
    // Backlog of 1, against 64 for the all-address listener.
    if (!bindAndListen(fd.get(), address.data(), address.length(), 1, error))
        return {};
    return fd;
}

UniqueFd acceptOne(int listenFd)
{
    // The peer address is not fetched here. The accepted socket is non-blocking and close-on-exec
    // like the others.
    return UniqueFd(::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
}

UniqueFd connectTo(const SocketAddress &from, const SocketAddress &to, int stopFd, int timeoutMs, QString *error)
{
    UniqueFd fd = newSocket(to.family());
    // Binding to from first fixes the local address the connection leaves from.
    if (!fd.valid() || ::bind(fd.get(), from.data(), from.length()) != 0) {
        *error = errorText(errno);
        return {};
    }
    // A non-blocking connect normally fails with EINPROGRESS; an immediate success is returned at
    // once.
    if (::connect(fd.get(), to.data(), to.length()) == 0)
        return fd;
    if (errno != EINPROGRESS) {
        *error = errorText(errno);
        return {};
    }
    if (waitFor(fd.get(), POLLOUT, stopFd, timeoutMs) != Wait::Ready) {
        *error = QStringLiteral("connection timed out");
        return {};
    }
    int result = 0;
    socklen_t length = sizeof result;
    ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &result, &length);
    if (result != 0) {
        *error = errorText(result);
        return {};
    }
    return fd;
}

} // namespace net
