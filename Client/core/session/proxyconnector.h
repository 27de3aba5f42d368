#pragma once

#include "sessionconfig.h"

#include <QByteArray>
#include <QString>

#include <atomic>

// Opening the TCP connection to the server: directly, through SOCKS4, SOCKS4A, SOCKS5 or an
// HTTP CONNECT tunnel. Blocking; runs on a worker thread and can be cancelled from any thread.
namespace proxyconnect {

inline constexpr int kConnectTimeoutMs = 8000;
inline constexpr int kSocksAttempts = 3;
inline constexpr int kHttpReplyLimit = 8192;

struct Target {
    QString host; // dotted address or name of the server
    int port = 0;
    ProxySettings proxy;
};

struct Outcome {
    int fd = -1; // a connected socket owned by the caller, or -1
    QString error;
    bool cancelled = false;
};

// One attempt with the time-out for every step. SOCKS and direct connects are tried
// kSocksAttempts times by connectToServer; the HTTP tunnel once.
Outcome connectOnce(const Target &target, const std::atomic<bool> &cancel, int timeoutMs = kConnectTimeoutMs);
Outcome connectToServer(const Target &target, const std::atomic<bool> &cancel, int timeoutMs = kConnectTimeoutMs);

// The tunnel request as it goes out: "CONNECT h:p HTTP/1.0", "Host: h", empty line, CR LF each.
QByteArray httpConnectRequest(const QString &host, int port);
// The first line of the proxy's answer must begin with "HTTP/1.0 200".
bool httpTunnelAccepted(const QByteArray &reply);

} // namespace proxyconnect
