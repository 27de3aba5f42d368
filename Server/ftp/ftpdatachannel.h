#pragma once

#include "socketaddress.h"
#include "uniquefd.h"

#include <QString>

#include <functional>
#include <optional>

// Sets up the data connection of one client. Both directions are tied to the control
// connection's own host: a passive connection from another host is turned away, and an
// active one is only made to the client's host on an unprivileged port.
class FtpDataChannel
{
public:
    using Log = std::function<void(const QString &)>;

    FtpDataChannel(const SocketAddress &controlLocal, const SocketAddress &controlPeer, int stopFd, int timeoutMs,
                   Log log);

    // Listens on the control connection's local address; the address to announce.
    std::optional<SocketAddress> listenPassive(QString *error);
    // False when the host is not the client's own or the port is 1023 or lower.
    bool setActive(const QByteArray &hostKey, int port);
    bool prepared() const { return m_listener.valid() || m_activeTarget.has_value(); }
    const SocketAddress &controlLocal() const { return m_controlLocal; }

    // The data connection, ready for a transfer; the preparation is used up.
    UniqueFd open(QString *error);
    void reset();

private:
    UniqueFd acceptFromClient(QString *error);

    SocketAddress m_controlLocal;
    SocketAddress m_controlPeer;
    int m_stopFd;
    int m_timeoutMs;
    Log m_log;
    UniqueFd m_listener;
    std::optional<SocketAddress> m_activeTarget;
};
