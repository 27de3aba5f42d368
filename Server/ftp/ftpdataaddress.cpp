/*
 * Parses the address arguments of the PORT and EPRT commands into a host key and port, and returns
 * nullopt for anything malformed. A small helper reads bounded unsigned decimal fields. PORT's six
 * comma-separated fields become four raw host bytes and a port built from the last two. EPRT is
 * split on its own first character, and its protocol and host text go to SocketAddress to build
 * the host key.
 */
#include "ftpdataaddress.h"

#include "socketaddress.h"

#include <QList>

namespace {

// Accepts 1 to 5 ASCII digits, with no sign or spaces. Five digits are at most 99999, so the value
// cannot overflow int and one bound check after the loop is enough. For example, "0255" gives 255,
// and "256" with max 255 gives nullopt.
std::optional<int> decimal(const QByteArray &text, int max)
{
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > max)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<FtpDataAddress> FtpDataAddress::fromPort(const QByteArray &argument)
{
    const QList<QByteArray> parts = argument.trimmed().split(',');
    if (parts.size() != 6)
        return std::nullopt;
    QByteArray host;
    int port = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const auto value = decimal(parts[i].trimmed(), 255);
        if (!value)
            return std::nullopt;
        // The first four fields are appended as raw bytes to form the host key. The last two are
        // the high and low port bytes, so trailing fields "23,123" give 23*256+123 = 6011.
        if (i < 4)
            host += static_cast<char>(*value);
        else
            port = port * 256 + *value;
    }
    return FtpDataAddress{host, port};
}

std::optional<FtpDataAddress> FtpDataAddress::fromEprt(const QByteArray &argument)
{
    const QByteArray text = argument.trimmed();
    // Rejects anything shorter than the smallest well-formed argument, such as "|1|a|1|" with
    // seven characters. This also guarantees that text[0] exists.
    if (text.size() < 7)
        return std::nullopt;
    const QList<QByteArray> parts = text.split(text[0]);
    // The delimiter opens and closes the argument: "", protocol, host, port, "".
    if (parts.size() != 5 || !parts[0].isEmpty() || !parts[4].isEmpty())
        return std::nullopt;
    const auto protocol = decimal(parts[1], 2);
    const auto port = decimal(parts[3], 65535);
    if (!protocol || !port)
        return std::nullopt;
    const QByteArray host = SocketAddress::hostKeyFromText(*protocol, parts[2]);
    // An empty key from SocketAddress is treated as host text it could not use for that protocol.
    if (host.isEmpty())
        return std::nullopt;
    return FtpDataAddress{host, *port};
}
