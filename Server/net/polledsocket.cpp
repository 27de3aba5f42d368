/*
 * Runs loop on its own thread once open succeeds, and a signal on the WakeEvent ends that thread.
 * The destructor joins the thread before closing, so the loop never polls a closed descriptor.
 */
#include "polledsocket.h"

#include "serversocket.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

PolledSocket::PolledSocket(std::function<void()> onRound, std::function<void(int socket)> onReadable)
    : m_onRound(std::move(onRound))
    , m_onReadable(std::move(onReadable))
{
}

PolledSocket::~PolledSocket()
{
    stopThread();
    close();
}

bool PolledSocket::open(int type, quint16 port, QString *error)
{
    m_socket = openServerSocket(type, port, error);
    if (m_socket < 0)
        return false;
    m_thread = std::thread([this] { loop(); });
    return true;
}

void PolledSocket::stopThread()
{
    if (!m_thread.joinable())
        return;
    m_wake.signal();
    m_thread.join();
    // Clearing the event lets a thread started by a later open wait normally.
    m_wake.clear();
}

void PolledSocket::close()
{
    if (m_socket < 0)
        return;
    ::close(m_socket);
    m_socket = -1;
}

void PolledSocket::loop()
{
    for (;;) {
        pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_wake.descriptor(), POLLIN, 0}};
        // The one-second poll time-out is what makes onRound run at least once a second. A poll
        // error other than EINTR ends the thread.
        if (::poll(fds, 2, 1000) < 0 && errno != EINTR)
            return;
        // onRound runs before the stop check, so a stop still gets one last round.
        m_onRound();
        if (fds[1].revents & POLLIN)
            return;
        if (fds[0].revents & POLLIN)
            m_onReadable(m_socket);
    }
}
