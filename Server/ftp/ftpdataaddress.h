#pragma once

#include <QByteArray>

#include <optional>

// Host and port a client names in PORT or EPRT.
struct FtpDataAddress {
    QByteArray hostKey; // as SocketAddress::hostKey()
    int port = 0;

    // "h1,h2,h3,h4,p1,p2"
    static std::optional<FtpDataAddress> fromPort(const QByteArray &argument);
    // "|1|192.0.2.7|6275|" or "|2|::1|6275|", with any delimiter character
    static std::optional<FtpDataAddress> fromEprt(const QByteArray &argument);
};
