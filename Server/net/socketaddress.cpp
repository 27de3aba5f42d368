/*
 * Wraps a sockaddr_storage filled by getsockname or getpeername and reduces its host to a byte
 * key. The key is 4 bytes for IPv4 and for IPv4-mapped IPv6, and 16 bytes for other IPv6. Keys
 * taken from live sockets and keys parsed from text compare equal for the same host. hostText
 * prints from the key, not from the raw storage.
 */
#include "socketaddress.h"

#include <arpa/inet.h>

namespace {

QByteArray keyOfIpv6(const in6_addr &address)
{
    const char *bytes = reinterpret_cast<const char *>(address.s6_addr);
    if (IN6_IS_ADDR_V4MAPPED(&address))
        return QByteArray(bytes + 12, 4);
    return QByteArray(bytes, 16);
}

} // namespace

std::optional<SocketAddress> SocketAddress::fromCall(int fd, int (*call)(int, sockaddr *, socklen_t *))
{
    SocketAddress address;
    // length starts at the storage's full size and comes back as the size the call wrote.
    socklen_t length = sizeof address.m_storage;
    if (call(fd, reinterpret_cast<sockaddr *>(&address.m_storage), &length) != 0)
        return std::nullopt;
    // Only IPv4 and IPv6 are admitted, which lets the other methods treat every non-IPv4 address
    // as IPv6.
    if (address.family() != AF_INET && address.family() != AF_INET6)
        return std::nullopt;
    address.m_length = length;
    return address;
}

std::optional<SocketAddress> SocketAddress::local(int fd)
{
    return fromCall(fd, ::getsockname);
}

std::optional<SocketAddress> SocketAddress::peer(int fd)
{
    return fromCall(fd, ::getpeername);
}

quint16 SocketAddress::port() const
{
    if (family() == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in *>(&m_storage)->sin_port);
    return ntohs(reinterpret_cast<const sockaddr_in6 *>(&m_storage)->sin6_port);
}

SocketAddress SocketAddress::withPort(quint16 port) const
{
    SocketAddress copy = *this;
    if (family() == AF_INET) {
        reinterpret_cast<sockaddr_in *>(&copy.m_storage)->sin_port = htons(port);
        // The length follows the family, whatever the original call reported.
        copy.m_length = sizeof(sockaddr_in);
    } else {
        reinterpret_cast<sockaddr_in6 *>(&copy.m_storage)->sin6_port = htons(port);
        copy.m_length = sizeof(sockaddr_in6);
    }
    return copy;
}

QByteArray SocketAddress::hostKey() const
{
    if (family() == AF_INET) {
        const auto &address = reinterpret_cast<const sockaddr_in *>(&m_storage)->sin_addr;
        return QByteArray(reinterpret_cast<const char *>(&address), 4);
    }
    return keyOfIpv6(reinterpret_cast<const sockaddr_in6 *>(&m_storage)->sin6_addr);
}

QByteArray SocketAddress::hostText() const
{
    const QByteArray key = hostKey();
    char text[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(key.size() == 4 ? AF_INET : AF_INET6, key.constData(), text, sizeof text);
    return QByteArray(text);
}

QByteArray SocketAddress::hostKeyFromText(int protocol, const QByteArray &text)
{
    if (protocol == 1) {
        in_addr address{};
        if (::inet_pton(AF_INET, text.constData(), &address) != 1)
            return {};
        return QByteArray(reinterpret_cast<const char *>(&address), 4);
    }
    if (protocol == 2) {
        in6_addr address{};
        if (::inet_pton(AF_INET6, text.constData(), &address) != 1)
            return {};
        // Mapped text yields the 4-byte key, so it matches the same host seen as an IPv4 peer.
        return keyOfIpv6(address);
    }
    // Any other protocol number gives an empty key.
    return {};
}
