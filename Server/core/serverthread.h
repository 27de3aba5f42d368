#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

#include <netinet/in.h>

// The short-lived worker that answers one discovery datagram, so that the reader never waits.
class TServerThread
{
public:
    TServerThread(int socket, QByteArray datagram, const sockaddr_in &sender, const QString &refusalText);
    ~TServerThread();
    TServerThread(const TServerThread &) = delete;
    TServerThread &operator=(const TServerThread &) = delete;

    bool isFinished() const { return m_finished.load(); }

private:
    void run(const QByteArray &datagram, const QString &refusalText);

    const int m_socket;
    const sockaddr_in m_sender;
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};
