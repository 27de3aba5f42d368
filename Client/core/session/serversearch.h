#pragma once

#include "sessionconfig.h"

#include <QObject>
#include <QTimer>

#include <memory>

class ThxUDPSocket;

// N18Click: one byte skServer to 127.0.0.1 and to every address of the own /24 on the server
// port (12538 when it is 0), directly or through the SOCKS5 relay. One search socket at a
// time, closed when its answer window ends; the first server that answers is reported.
class ServerSearch : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultPort = 12538;
    static constexpr int kAnswerWindowMs = 3000;

    explicit ServerSearch(QObject *parent = nullptr);
    ~ServerSearch() override;

    // localAddress: the machine's own address (GetHostIP of this machine when empty).
    // False when the socket could not be opened.
    bool N18Click(int serverPort, const ProxySettings &proxy, const QString &localAddress = QString());
    bool isSearching() const { return bool(m_socket); }
    void setAnswerWindow(int msecs) { m_window.setInterval(msecs); }

    // The 256 addresses probed for a local address ("10.0.5.7" gives 127.0.0.1, 10.0.5.1 .. 10.0.5.255).
    static QStringList probeAddresses(const QString &localAddress);

signals:
    void serverFound(const QString &address, int port);
    void searchEnded(bool found);

private:
    void close();

    std::unique_ptr<ThxUDPSocket> m_socket;
    QTimer m_window;
    int m_port = 0;
    bool m_found = false;
};
