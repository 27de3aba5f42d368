#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>

// An IPv4 or IPv6 socket address. An IPv4-mapped IPv6 address counts as the IPv4 host it carries,
// so a dual-stack listener compares peers the same way as an IPv4 one.
class SocketAddress
{
public:
    static std::optional<SocketAddress> local(int fd);
    static std::optional<SocketAddress> peer(int fd);

    const sockaddr *data() const { return reinterpret_cast<const sockaddr *>(&m_storage); }
    socklen_t length() const { return m_length; }
    int family() const { return m_storage.ss_family; }

    quint16 port() const;
    SocketAddress withPort(quint16 port) const;

    // 4 bytes for an IPv4 host (mapped or not), 16 for a real IPv6 host.
    QByteArray hostKey() const;
    bool sameHost(const SocketAddress &other) const { return hostKey() == other.hostKey(); }
    QByteArray hostText() const;

    // Host key of a textual address ("1" = IPv4, "2" = IPv6 as in EPRT); empty when malformed.
    static QByteArray hostKeyFromText(int protocol, const QByteArray &text);

private:
    static std::optional<SocketAddress> fromCall(int fd, int (*call)(int, sockaddr *, socklen_t *));

    sockaddr_storage m_storage{};
    socklen_t m_length = 0;
};
