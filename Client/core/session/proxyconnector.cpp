/*
 * Opens a blocking TCP connection to the server, either directly or through a proxy after its
 * SOCKS4, SOCKS4A, SOCKS5 or HTTP CONNECT handshake. Every step of one attempt waits through
 * waitFor, which applies one shared deadline and watches the cancel flag. Attempt records only the
 * first failure. Socket owns the descriptor until connectOnce releases it on success, so every
 * early return closes it.
 */
#include "proxyconnector.h"

#include "gbk.h"

#include <QDeadlineTimer>
#include <QHostAddress>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace proxyconnect {

namespace {

// Longest single poll; it bounds how long a cancel goes unnoticed to about 50 ms.
constexpr int kPollSliceMs = 50;

// Every step of an attempt shares one deadline and watches the cancel flag.
struct Attempt {
    QDeadlineTimer deadline;
    const std::atomic<bool> &cancel;
    QString error;

    // Keeps the first reason so that a later failure does not hide the cause. It returns false so
    // callers can return its result directly.
    bool fail(const QString &why)
    {
        if (error.isEmpty())
            error = why;
        return false;
    }
};

// Owns one descriptor. reset closes the old descriptor before taking the new one, and release
// hands it to the caller so the destructor no longer closes it.
class Socket
{
public:
    ~Socket() { reset(); }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd = -1;
};

bool waitFor(int fd, short events, Attempt &attempt)
{
    for (;;) {
        if (attempt.cancel.load())
            return attempt.fail(QStringLiteral("cancelled"));
        const qint64 left = attempt.deadline.remainingTime();
        if (left == 0)
            return attempt.fail(QStringLiteral("timed out"));
        pollfd p{fd, events, 0};
        // A negative remaining time means no deadline, so the poll still runs in 50 ms slices;
        // with 30 ms left it polls for 30 ms. A zero result or EINTR loops back to recheck the
        // flag and the deadline.
        const int n = ::poll(&p, 1, left < 0 ? kPollSliceMs : int(std::min<qint64>(left, kPollSliceMs)));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return attempt.fail(QString::fromLocal8Bit(strerror(errno)));
    }
}

// The first IPv4 address of a host (dotted or a name).
bool resolveIPv4(const QString &host, in_addr &address, Attempt &attempt)
{
    // A dotted address needs no lookup; otherwise the first IPv4 result of getaddrinfo is used.
    if (::inet_pton(AF_INET, host.toLatin1().constData(), &address) == 1)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found)
        return attempt.fail(QStringLiteral("cannot resolve ") + host);
    address = reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}

int openTcp(const QString &host, int port, Attempt &attempt)
{
    in_addr address{};
    if (port <= 0 || port > 65535)
        return attempt.fail(QStringLiteral("no port")), -1;
    if (!resolveIPv4(host, address, attempt))
        return -1;
    Socket socket;
    socket.reset(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.get() < 0)
        return attempt.fail(QString::fromLocal8Bit(strerror(errno))), -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(quint16(port));
    to.sin_addr = address;
    // The socket is non-blocking, so EINPROGRESS is the normal start of a connect. Its result is
    // known once the socket becomes writable.
    if (::connect(socket.get(), reinterpret_cast<sockaddr *>(&to), sizeof(to)) != 0 && errno != EINPROGRESS)
        return attempt.fail(QString::fromLocal8Bit(strerror(errno))), -1;
    if (!waitFor(socket.get(), POLLOUT, attempt))
        return -1;
    int error = 0;
    socklen_t length = sizeof(error);
    ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length);
    if (error != 0)
        return attempt.fail(QString::fromLocal8Bit(strerror(error))), -1;
    const int on = 1;
    ::setsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    return socket.release();
}

bool sendAll(int fd, const QByteArray &bytes, Attempt &attempt)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (!waitFor(fd, POLLOUT, attempt))
            return false;
        // MSG_NOSIGNAL turns a closed peer into an error instead of a signal. A partial send just
        // advances done.
        const ssize_t sent = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (sent > 0)
            done += sent;
        else if (sent < 0 && errno != EINTR && errno != EAGAIN)
            return attempt.fail(QString::fromLocal8Bit(strerror(errno)));
    }
    return true;
}

// Appends exactly n bytes to into, so one reply can be read in pieces into a single buffer. A
// close before n bytes is a failure.
bool receiveExact(int fd, qsizetype n, QByteArray &into, Attempt &attempt)
{
    const qsizetype start = into.size();
    into.resize(start + n);
    qsizetype done = 0;
    while (done < n) {
        if (!waitFor(fd, POLLIN, attempt))
            return false;
        const ssize_t got = ::recv(fd, into.data() + start + done, size_t(n - done), 0);
        if (got > 0)
            done += got;
        else if (got == 0)
            return attempt.fail(QStringLiteral("the proxy closed the connection"));
        else if (errno != EINTR && errno != EAGAIN)
            return attempt.fail(QString::fromLocal8Bit(strerror(errno)));
    }
    return true;
}

// Big-endian port: 12538 (0x30FA) gives 0x30 and then 0xFA.
QByteArray portBytes(int port)
{
    QByteArray bytes(2, '\0');
    bytes[0] = char((port >> 8) & 0xff);
    bytes[1] = char(port & 0xff);
    return bytes;
}

bool socks4(int fd, const Target &target, bool remoteName, Attempt &attempt)
{
    QByteArray request;
    request += char(4);
    request += char(1);
    request += portBytes(target.port);
    if (remoteName) {
        request += QByteArray("\0\0\0\1", 4);
    } else {
        in_addr address{};
        if (!resolveIPv4(target.host, address, attempt))
            return false;
        request += QByteArray(reinterpret_cast<const char *>(&address.s_addr), 4);
    }
    request += target.proxy.username.toLatin1();
    request += '\0';
    if (remoteName) {
        request += target.host.toUtf8();
        request += '\0';
    }
    QByteArray reply;
    if (!sendAll(fd, request, attempt) || !receiveExact(fd, 8, reply, attempt))
        return false;
    // Only status 0x5a in the second byte of the 8-byte reply lets the tunnel proceed.
    if (reply.at(1) != char(0x5a))
        return attempt.fail(QStringLiteral("SOCKS4 request refused (%1)").arg(quint8(reply.at(1))));
    return true;
}

// Offers method 0 alone, or methods 0 and 2 when a user name is set. If the proxy chooses method
// 2, the user name and password follow, each cut to 255 bytes, the most that their one-byte length
// can hold.
bool socks5Authenticate(int fd, const ProxySettings &proxy, Attempt &attempt)
{
    const bool withUser = !proxy.username.isEmpty();
    QByteArray reply;
    if (!sendAll(fd, withUser ? QByteArray("\5\2\0\2", 4) : QByteArray("\5\1\0", 3), attempt)
        || !receiveExact(fd, 2, reply, attempt))
        return false;
    if (reply.at(0) != char(5))
        return attempt.fail(QStringLiteral("not a SOCKS5 proxy"));
    if (reply.at(1) == char(0))
        return true;
    if (reply.at(1) != char(2) || !withUser)
        return attempt.fail(QStringLiteral("the proxy accepts none of the offered methods"));
    const QByteArray user = proxy.username.toUtf8().left(255);
    const QByteArray password = proxy.password.toUtf8().left(255);
    QByteArray request;
    request += char(1);
    request += char(user.size());
    request += user;
    request += char(password.size());
    request += password;
    reply.clear();
    if (!sendAll(fd, request, attempt) || !receiveExact(fd, 2, reply, attempt))
        return false;
    if (reply.at(1) != char(0))
        return attempt.fail(QStringLiteral("the proxy refused the user name or password"));
    return true;
}

// The host is sent as an IPv4 address when it is dotted, else as a name of up to 255 bytes for the
// proxy to resolve.
bool socks5(int fd, const Target &target, Attempt &attempt)
{
    if (!socks5Authenticate(fd, target.proxy, attempt))
        return false;
    QByteArray request("\5\1\0", 3);
    in_addr address{};
    if (::inet_pton(AF_INET, target.host.toLatin1().constData(), &address) == 1) {
        request += char(1);
        request += QByteArray(reinterpret_cast<const char *>(&address.s_addr), 4);
    } else {
        const QByteArray name = target.host.toUtf8().left(255);
        request += char(3);
        request += char(name.size());
        request += name;
    }
    request += portBytes(target.port);
    QByteArray reply;
    if (!sendAll(fd, request, attempt) || !receiveExact(fd, 4, reply, attempt))
        return false;
    if (reply.at(1) != char(0))
        return attempt.fail(QStringLiteral("SOCKS5 connect refused (%1)").arg(quint8(reply.at(1))));
    // The whole bound address must be read so that none of it is taken for tunnel data. Type 1
    // leaves 6 more bytes and type 4 leaves 18. Type 3 adds a length byte, then that many bytes
    // plus 2, so a 9-byte name leaves 11.
    qsizetype rest = 0;
    switch (reply.at(3)) {
    case 1: rest = 4 + 2; break;
    case 4: rest = 16 + 2; break;
    case 3:
        if (!receiveExact(fd, 1, reply, attempt))
            return false;
        rest = quint8(reply.back()) + 2;
        break;
    default: return attempt.fail(QStringLiteral("SOCKS5 reply with an unknown address type"));
    }
    return receiveExact(fd, rest, reply, attempt);
}

// Reads the answer up to its empty line, byte by byte so that nothing of the tunnel is taken.
bool httpTunnel(int fd, const Target &target, Attempt &attempt)
{
    if (!sendAll(fd, httpConnectRequest(target.host, target.port), attempt))
        return false;
    QByteArray reply;
    // Stops at the first blank line, with either CR LF or bare LF endings.
    while (!reply.endsWith("\r\n\r\n") && !reply.endsWith("\n\n")) {
        if (reply.size() >= kHttpReplyLimit)
            return attempt.fail(QStringLiteral("the proxy's answer is too long"));
        if (!receiveExact(fd, 1, reply, attempt))
            return false;
    }
    if (!httpTunnelAccepted(reply))
        return attempt.fail(QStringLiteral("the proxy refused the tunnel: ")
                            + QString::fromLatin1(reply.left(reply.indexOf('\n')).trimmed()));
    return true;
}

} // namespace

// Host srv and port 12538 give "CONNECT srv:12538 HTTP/1.0", "Host: srv" and the empty line.
QByteArray httpConnectRequest(const QString &host, int port)
{
    const QByteArray h = host.toUtf8();
    return "CONNECT " + h + ':' + QByteArray::number(port) + " HTTP/1.0\r\nHost: " + h + "\r\n\r\n";
}

bool httpTunnelAccepted(const QByteArray &reply)
{
    return reply.startsWith("HTTP/1.0 200");
}

Outcome connectOnce(const Target &target, const std::atomic<bool> &cancel, int timeoutMs)
{
    // The deadline starts here, so the TCP connect and the handshake share one time-out. With 8000
    // ms, a connect that takes 7000 ms leaves 1000 ms for the proxy.
    Attempt attempt{QDeadlineTimer(timeoutMs), cancel, {}};
    const bool viaProxy = target.proxy.category != pcNone;
    Socket socket;
    socket.reset(viaProxy ? openTcp(target.proxy.address, target.proxy.port, attempt)
                          : openTcp(target.host, target.port, attempt));
    bool ok = socket.get() >= 0;
    if (ok) {
        switch (target.proxy.category) {
        case pcNone: break;
        case pcSocks4: ok = socks4(socket.get(), target, false, attempt); break;
        case pcSocks4A: ok = socks4(socket.get(), target, true, attempt); break;
        case pcSocks5: ok = socks5(socket.get(), target, attempt); break;
        case pcHTTP: ok = httpTunnel(socket.get(), target, attempt); break;
        }
    }
    Outcome outcome;
    // A cancel that arrives after a successful handshake still discards the socket, which Socket's
    // destructor closes.
    outcome.cancelled = cancel.load();
    if (ok && !outcome.cancelled) {
        // The session reads and writes it blocking, as every other stream of the system.
        const int fd = socket.release();
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        outcome.fd = fd;
    } else {
        outcome.error = attempt.error;
    }
    return outcome;
}

Outcome connectToServer(const Target &target, const std::atomic<bool> &cancel, int timeoutMs)
{
    // Each repeat gets its own full time-out, so a direct or SOCKS target can take up to three
    // times timeoutMs. The loop stops early on a socket or on a cancel.
    const int attempts = target.proxy.category == pcHTTP ? 1 : kSocksAttempts;
    Outcome outcome;
    for (int i = 0; i < attempts; ++i) {
        outcome = connectOnce(target, cancel, timeoutMs);
        if (outcome.fd >= 0 || outcome.cancelled)
            break;
    }
    return outcome;
}

} // namespace proxyconnect
