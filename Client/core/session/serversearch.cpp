/*
 * Searches for a server by sending a one-byte probe to loopback and to each address of the local
 * /24. It then takes the first one-byte skServer answer before the window ends. N18Click ends any
 * search under way, opens a new UDP socket (through the SOCKS5 relay when configured) and starts
 * the window. The window's end closes the socket and reports whether anything answered.
 */
#include "serversearch.h"

#include "commands.h"
#include "discovery.h"
#include "hostaddress.h"
#include "thxudpsocket.h"

#include <QHostAddress>
#include <QtEndian>

ServerSearch::ServerSearch(QObject *parent)
    : QObject(parent)
{
    m_window.setSingleShot(true);
    m_window.setInterval(kAnswerWindowMs);
    connect(&m_window, &QTimer::timeout, this, [this] {
        // The socket is closed before searchEnded, so a handler can start a new search at once.
        const bool found = m_found;
        close();
        emit searchEnded(found);
    });
}

ServerSearch::~ServerSearch()
{
    close();
}

QStringList ServerSearch::probeAddresses(const QString &localAddress)
{
    QStringList addresses{QStringLiteral("127.0.0.1")};
    QHostAddress local;
    if (!local.setAddress(localAddress) || local.protocol() != QAbstractSocket::IPv4Protocol)
        return addresses;
    const QString prefix = localAddress.section(u'.', 0, 2) + u'.';
    for (int i = 1; i <= 255; ++i)
        addresses << prefix + QString::number(i);
    return addresses;
}

bool ServerSearch::N18Click(int serverPort, const ProxySettings &proxy, const QString &localAddress)
{
    close();
    m_port = serverPort > 0 ? serverPort : kDefaultPort;
    m_found = false;
    auto socket = std::make_unique<ThxUDPSocket>();
    const bool viaProxy = proxy.category == pcSocks5;
    if (viaProxy)
        socket->setProxyInfo(TProxyInfo{true, proxy.address, proxy.port, proxy.username, proxy.password});
    socket->setOnDataRead([this, viaProxy](ThxUDPSocket *sender, const TPeerInfo &peer) {
        QByteArray datagram = sender->lastDatagram();
        QString from = peer.PeerIP;
        // Through the relay every answer carries the SOCKS5 UDP header with the real sender.
        if (viaProxy && datagram.size() >= 10 && datagram.at(3) == 1) {
            from = QHostAddress(qFromBigEndian<quint32>(datagram.constData() + 4)).toString();
            datagram = datagram.mid(10);
        }
        // Later answers within the same window are ignored.
        if (m_found || datagram.size() != 1 || quint8(datagram.at(0)) != skServer)
            return;
        m_found = true;
        emit serverFound(from, m_port);
    });
    try {
        socket->SetActive(true);
    } catch (const TUDPException &) {
        // The previous socket is already closed and this one is dropped, so isSearching is false
        // and no window runs.
        return false;
    }
    m_socket = std::move(socket);
    const QString local = localAddress.isEmpty() ? util::GetHostIP(QString()) : localAddress;
    const QByteArray probe = discovery::probe();
    for (const QString &address : probeAddresses(local)) {
        try {
            m_socket->SendBuf(probe, address, m_port);
        } catch (const TUDPException &) {
            // One unreachable address does not end the search.
        }
    }
    m_window.start();
    return true;
}

void ServerSearch::close()
{
    m_window.stop();
    m_socket.reset();
}
