#pragma once

#include <QByteArray>
#include <QList>

#include <mutex>
#include <thread>

// A SOCKS5 proxy that plays a fixed script on loopback, for answers no real proxy gives: it
// accepts one connection and, for each scripted answer, reads one request and sends the answer.
// Then it holds the connection until destroyed. It also owns a UDP socket, the relay to name in
// a scripted ASSOCIATE answer, and records the datagrams that reach it.
class ScriptedProxy
{
public:
    explicit ScriptedProxy(QList<QByteArray> answers);
    ~ScriptedProxy();

    int tcpPort() const { return m_tcpPort; }
    int udpPort() const { return m_udpPort; }

    QList<QByteArray> requests() const;
    // Waits up to a few seconds for a datagram at the relay socket; empty when none came.
    QByteArray nextDatagram() const;

private:
    void serve();

    QList<QByteArray> m_answers;
    int m_listener = -1;
    int m_udp = -1;
    int m_stop[2] = {-1, -1};
    int m_tcpPort = 0;
    int m_udpPort = 0;
    mutable std::mutex m_mutex;
    QList<QByteArray> m_requests;
    std::thread m_thread;
};
