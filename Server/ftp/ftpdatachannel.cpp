/*
 * Prepares and opens the data connection for one FTP session, either by listening for the client
 * (passive) or by remembering a target to dial (active). listenPassive() and setActive() each
 * first discard any earlier preparation through reset(), so at most one of m_listener and
 * m_activeTarget is set. open() uses that preparation and resets again, so each preparation serves
 * a single transfer. Waits are bounded by m_timeoutMs and are also handed the stop descriptor.
 */
#include "ftpdatachannel.h"

#include "socketcalls.h"

#include <QDeadlineTimer>

#include <poll.h>

FtpDataChannel::FtpDataChannel(const SocketAddress &controlLocal, const SocketAddress &controlPeer, int stopFd,
                               int timeoutMs, Log log)
    : m_controlLocal(controlLocal)
    , m_controlPeer(controlPeer)
    , m_stopFd(stopFd)
    , m_timeoutMs(timeoutMs)
    , m_log(std::move(log))
{
}

std::optional<SocketAddress> FtpDataChannel::listenPassive(QString *error)
{
    reset();
    // Port 0 lets the system pick a free port on the same local address the control connection
    // uses. The chosen port is then read back from the socket.
    m_listener = net::listenOn(m_controlLocal.withPort(0), error);
    if (!m_listener.valid())
        return std::nullopt;
    return SocketAddress::local(m_listener.get());
}

bool FtpDataChannel::setActive(const QByteArray &hostKey, int port)
{
    reset();
    // Hosts that differ from the control peer's key and ports 1023 and below are refused and
    // logged. A port above 65535 is refused too.
    if (hostKey != m_controlPeer.hostKey() || port <= 1023 || port > 65535) {
        m_log(QStringLiteral("refused a data connection to another address or a privileged port from %1")
                  .arg(QString::fromLatin1(m_controlPeer.hostText())));
        return false;
    }
    // The port is known to be between 1024 and 65535 here, so narrowing it to quint16 keeps its
    // value.
    m_activeTarget = m_controlPeer.withPort(static_cast<quint16>(port));
    return true;
}

void FtpDataChannel::reset()
{
    m_listener.reset();
    m_activeTarget.reset();
}

UniqueFd FtpDataChannel::open(QString *error)
{
    UniqueFd data;
    if (m_listener.valid()) {
        data = acceptFromClient(error);
    } else if (m_activeTarget) {
        data = net::connectTo(m_controlLocal.withPort(0), *m_activeTarget, m_stopFd, m_timeoutMs, error);
    } else {
        *error = QStringLiteral("no data connection prepared");
    }
    // Runs whether or not the connection succeeded, so even a failed open needs a new
    // listenPassive() or setActive() before the next transfer.
    reset();
    return data;
}

UniqueFd FtpDataChannel::acceptFromClient(QString *error)
{
    // One deadline covers every accept, so connections from other hosts do not extend the wait.
    // For example, with 60000 ms and a stranger turned away after 20 s, the next wait gets about
    // 40 s.
    const QDeadlineTimer deadline(m_timeoutMs);
    for (;;) {
        const auto wait = net::waitFor(m_listener.get(), POLLIN, m_stopFd, static_cast<int>(deadline.remainingTime()));
        if (wait != net::Wait::Ready) {
            *error = QStringLiteral("no data connection arrived");
            return {};
        }
        UniqueFd data = net::acceptOne(m_listener.get());
        // A failed accept is retried within the same deadline.
        if (!data.valid())
            continue;
        const auto peer = SocketAddress::peer(data.get());
        // Only a connection from the control peer's host is returned. Any other connection is
        // logged, and the loop goes back to waiting for the client.
        if (peer && peer->sameHost(m_controlPeer))
            return data;
        m_log(QStringLiteral("turned away a passive data connection from %1 (the session belongs to %2)")
                  .arg(QString::fromLatin1(peer ? peer->hostText() : QByteArray("?")),
                       QString::fromLatin1(m_controlPeer.hostText())));
    }
}
