/*
 * A loopback TCP server for tests that runs a script for each accepted connection on its own
 * thread. The pipe `m_wake` is the stop signal. The destructor writes one byte to it, and every
 * blocking poll here also watches it, so the accept loop, reads, relays and holds all return.
 * Socks4APeer builds on it a SOCKS4A proxy that records the requested host name and connects only
 * to loopback targets.
 */
#include "scriptedserver.h"

#include <QHostAddress>
#include <QHostInfo>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

ScriptedServer::ScriptedServer(Script script)
    : m_script(std::move(script))
{
    // Binding loopback with port 0 lets the system pick a free port, which getsockname reads back
    // into `m_port`.
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof(address));
    ::listen(m_listener, 16);
    socklen_t length = sizeof(address);
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    // When the pipe cannot be made, both ends are set to -1 and the destructor skips the wake
    // write.
    if (::pipe(m_wake) != 0)
        m_wake[0] = m_wake[1] = -1;
    m_acceptor = std::thread([this] { acceptLoop(); });
}

// The order matters. First the wake byte goes out, then the acceptor is joined so no new
// connection starts. Every connection is then shut down under the mutex to unblock recv and send,
// and the script threads are joined. Only then are the descriptors closed, so no thread still uses
// a closed number.
ScriptedServer::~ScriptedServer()
{
    if (m_wake[1] >= 0)
        (void)!::write(m_wake[1], "x", 1);
    m_acceptor.join();
    {
        std::lock_guard lock(m_mutex);
        for (int fd : m_fds)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread &t : m_connections)
        t.join();
    for (int fd : m_fds)
        ::close(fd);
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

// Polling with a zero timeout does not consume the wake byte, so every waiter keeps seeing the
// stop signal.
bool ScriptedServer::stopping() const
{
    pollfd p{m_wake[0], POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

void ScriptedServer::acceptLoop()
{
    for (;;) {
        pollfd p[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // An interrupted poll is retried, and a readable wake pipe ends the loop.
        if (::poll(p, 2, -1) < 0 && errno == EINTR)
            continue;
        if (p[1].revents)
            return;
        // A failed accept is skipped, and the loop waits again.
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // The mutex guards the lists that the destructor walks after joining the acceptor.
        std::lock_guard lock(m_mutex);
        m_fds.push_back(fd);
        m_connections.emplace_back([this, fd] {
            // After the script returns, its socket is shut down but stays open until the
            // destructor closes it.
            m_script(fd, *this);
            ::shutdown(fd, SHUT_RDWR);
        });
    }
}

// Loops until exactly `n` bytes have arrived. It returns false on a poll timeout or error, the
// stop signal, a recv error, or the peer closing (recv 0). The timeout applies to each wait, not
// to the whole read.
bool ScriptedServer::readExact(int fd, char *buffer, int n, int timeoutMs)
{
    int done = 0;
    while (done < n) {
        pollfd p[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(p, 2, timeoutMs) <= 0 || p[1].revents)
            return false;
        const ssize_t got = ::recv(fd, buffer + done, size_t(n - done), 0);
        if (got <= 0)
            return false;
        done += int(got);
    }
    return true;
}

bool ScriptedServer::writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL makes writing to a closed peer return an error instead of raising SIGPIPE.
        const ssize_t sent = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        done += sent;
    }
    return true;
}

// Reads bytes up to a NUL, which is not stored. A field may hold at most 256 bytes, and a further
// non-NUL byte makes it fail.
bool ScriptedServer::readField(int fd, QByteArray &field)
{
    field.clear();
    char c = 0;
    while (readExact(fd, &c, 1)) {
        if (c == '\0')
            return true;
        if (field.size() > 255)
            return false;
        field += c;
    }
    return false;
}

// Copies data both ways until either side closes or fails, or the stop signal comes; the sockets
// stay open for the caller.
void ScriptedServer::relay(int a, int b)
{
    char buffer[16384];
    for (;;) {
        pollfd p[3] = {{a, POLLIN, 0}, {b, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(p, 3, -1) < 0 && errno == EINTR)
            continue;
        if (p[2].revents)
            return;
        for (int i = 0; i < 2; ++i) {
            if (!p[i].revents)
                continue;
            const int from = i == 0 ? a : b;
            const ssize_t got = ::recv(from, buffer, sizeof(buffer), 0);
            if (got <= 0 || !writeAll(i == 0 ? b : a, QByteArray(buffer, int(got))))
                return;
        }
    }
}

// Reads and discards everything, keeping the connection open without answering until the peer
// closes or the server stops.
void ScriptedServer::hold(int fd)
{
    char buffer[4096];
    for (;;) {
        pollfd p[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(p, 2, -1) <= 0 || p[1].revents)
            return;
        if (::recv(fd, buffer, sizeof(buffer), 0) <= 0)
            return;
    }
}

Socks4APeer::Socks4APeer()
    : m_server([this](int fd, ScriptedServer &server) {
        // The SOCKS4 request is 8 bytes: version 4, command 1 for connect, the port in big-endian,
        // and a 4-byte address, followed by the NUL-ended user id and host name. Port bytes 0x30
        // and 0xFA give 12538.
        char head[8];
        QByteArray user, host;
        if (!server.readExact(fd, head, 8) || head[0] != 4 || head[1] != 1 || !server.readField(fd, user)
            || !server.readField(fd, host))
            return;
        {
            std::lock_guard lock(m_mutex);
            m_lastHost = host;
        }
        const int port = (quint8(head[2]) << 8) | quint8(head[3]);
        // The host is first taken as a literal address; otherwise it is looked up and the first
        // result is used, or a null address when there is none.
        QHostAddress target(QString::fromLatin1(host));
        if (target.isNull()) {
            const QHostInfo info = QHostInfo::fromName(QString::fromLatin1(host));
            target = info.addresses().isEmpty() ? QHostAddress() : info.addresses().first();
        }
        const int out = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(quint16(port));
        to.sin_addr.s_addr = htonl(target.toIPv4Address());
        // Only loopback is ever reached.
        const bool ok = target.isLoopback() && ::connect(out, reinterpret_cast<sockaddr *>(&to), sizeof(to)) == 0;
        QByteArray reply(8, '\0');
        // The 8-byte reply carries 0x5a for granted or 0x5b for rejected in its second byte.
        reply[1] = ok ? char(0x5a) : char(0x5b);
        // Relaying starts only after a granted reply has been written; the outgoing socket is
        // closed here, and the client socket is left to the server.
        if (server.writeAll(fd, reply) && ok)
            server.relay(fd, out);
        ::close(out);
    })
{
}

// Returns the last requested host under the mutex, since the peer's connection thread writes it.
QByteArray Socks4APeer::lastHostName() const
{
    std::lock_guard lock(m_mutex);
    return m_lastHost;
}
