#pragma once

#include "wakeevent.h"

#include <QString>

#include <functional>
#include <thread>

// A server socket and the one thread that waits on it. The thread wakes at least once a second
// (and at once on stop()) so its owner can tidy up; stop() ends the thread before the socket is
// closed, and the owner decides what must finish in between.
class PolledSocket
{
public:
    // onRound: after every wake-up, readable or not, on the socket's thread.
    // onReadable: when the socket has something to take, with its descriptor.
    PolledSocket(std::function<void()> onRound, std::function<void(int socket)> onReadable);
    ~PolledSocket();
    PolledSocket(const PolledSocket &) = delete;
    PolledSocket &operator=(const PolledSocket &) = delete;

    // Opens the socket (see openServerSocket) and starts its thread.
    bool open(int type, quint16 port, QString *error);
    // Ends the thread; the socket stays open for work that still uses it.
    void stopThread();
    void close();
    bool isOpen() const { return m_socket >= 0; }

private:
    void loop();

    const std::function<void()> m_onRound;
    const std::function<void(int)> m_onReadable;
    int m_socket = -1;
    WakeEvent m_wake;
    std::thread m_thread;
};
