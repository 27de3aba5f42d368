#pragma once

#include "polledsocket.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class LogThrottle;
class TServerThread;

// Answers the clients' server search on the UDP port of the server's number. One thread reads;
// every datagram is answered by its own short-lived worker.
class UdpDiscovery
{
public:
    // refusalText: text 393 in the server's language, sent to a datagram starting with byte 2.
    explicit UdpDiscovery(QString refusalText);
    ~UdpDiscovery();
    UdpDiscovery(const UdpDiscovery &) = delete;
    UdpDiscovery &operator=(const UdpDiscovery &) = delete;

    bool start(quint16 port, QString *error);
    void stop();
    bool isActive() const { return m_socket.isOpen(); }

private:
    void answer(int socket);
    void reapFinished();

    const QString m_refusalText;
    // The refusal is ~700 times the datagram that asks for it, and the source can be forged:
    // a few refusals per source and second, the rest dropped.
    std::unique_ptr<LogThrottle> m_refusals;
    QByteArray m_buffer;
    std::vector<std::unique_ptr<TServerThread>> m_workers;
    // Last, so that its thread is gone before the members it calls into.
    PolledSocket m_socket;
};
