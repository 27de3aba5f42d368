#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>

// Watches one datagram socket. Each datagram is taken off the socket here and announced with
// its sender; a wait that outlasts the time-out is announced too. Connect the signals queued:
// the owner handles them on its own thread. The owner stops the thread with Stop().
class ThxUDPRecvThread : public QThread
{
    Q_OBJECT

public:
    static constexpr quint32 infinite = 0xFFFFFFFF;

    // Throws TUDPException when the wake-up event cannot be created or the socket not prepared.
    ThxUDPRecvThread(int socket, quint32 timeOut, QObject *parent = nullptr);
    ~ThxUDPRecvThread() override;

    void setTimeOut(quint32 milliseconds);

    // Ends the wait at once and returns when the thread has finished.
    void Stop();

signals:
    void dataRead(const QString &peerIP, int peerPort, const QByteArray &data);
    void timedOut();

protected:
    void run() override;

private:
    void InitEvent();
    void FreeEvent();
    void readDatagram();

    int FSocket;
    int FEvent = -1;
    std::atomic<quint32> m_timeOut;
    std::atomic<bool> m_terminated = false;
};
