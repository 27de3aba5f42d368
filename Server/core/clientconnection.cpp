#include "clientconnection.h"

#include "commands.h"

#include <QMutexLocker>

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono;

namespace {

// The own thread writes out a backlog above this before it goes on producing.
constexpr qsizetype kOwnBacklog = 64 * 1024;
// Other threads' messages for a client that does not read are dropped with the connection
// beyond this.
constexpr qsizetype kMaxBacklog = 4 * 1024 * 1024;

int msUntil(TClientConnection::Clock::time_point since, milliseconds limit)
{
    const auto left = duration_cast<milliseconds>(since + limit - TClientConnection::Clock::now()).count();
    return int(std::max<long long>(left, 0));
}

} // namespace

TClientConnection::TClientConnection(int socket, QString peerAddress, quint16 peerPort)
    : m_socket(socket)
    , m_wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    , m_peerAddress(std::move(peerAddress))
    , m_peerPort(peerPort)
{
}

TClientConnection::~TClientConnection()
{
    ::close(m_socket);
    if (m_wake >= 0)
        ::close(m_wake);
}

bool TClientConnection::send(QByteArrayView messages)
{
    bool ownBacklog = false;
    {
        QMutexLocker locker(&m_writeLock);
        if (m_closed.load())
            return false;
        const bool wasIdle = m_pending.size() == m_pendingOffset;
        if (wasIdle) {
            m_pending.clear();
            m_pendingOffset = 0;
            m_lastProgress = Clock::now();
        }
        m_pending.append(messages.data(), messages.size());
        if (!flushLocked() || m_pending.size() - m_pendingOffset > kMaxBacklog) {
            locker.unlock();
            close();
            return false;
        }
        const qsizetype backlog = m_pending.size() - m_pendingOffset;
        ownBacklog = isOwnThread() && backlog > kOwnBacklog;
        if (backlog > 0 && wasIdle && !isOwnThread())
            wakeOwner();
    }
    if (ownBacklog)
        waitUntilDrained();
    return isConnected();
}

bool TClientConnection::flushLocked()
{
    while (m_pendingOffset < m_pending.size()) {
        const ssize_t n = ::send(m_socket, m_pending.constData() + m_pendingOffset, size_t(m_pending.size() - m_pendingOffset),
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            m_pendingOffset += n;
            m_lastProgress = Clock::now();
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return Clock::now() - m_lastProgress < kStallLimit;
        return false;
    }
    m_pending.clear();
    m_pendingOffset = 0;
    return true;
}

void TClientConnection::waitUntilDrained()
{
    for (;;) {
        int timeoutMs = 0;
        {
            QMutexLocker locker(&m_writeLock);
            if (m_closed.load())
                return;
            if (!flushLocked()) {
                locker.unlock();
                close();
                return;
            }
            if (m_pending.isEmpty())
                return;
            timeoutMs = msUntil(m_lastProgress, kStallLimit);
        }
        pollfd fds[2] = {{m_socket, POLLOUT, 0}, {m_wake, POLLIN, 0}};
        ::poll(fds, 2, timeoutMs);
    }
}

void TClientConnection::close()
{
    if (m_closed.exchange(true))
        return;
    ::shutdown(m_socket, SHUT_RDWR);
    wakeOwner();
}

void TClientConnection::closeAfterFlush()
{
    waitUntilDrained();
    close();
}

void TClientConnection::wakeOwner()
{
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(m_wake, &one, sizeof one);
}

int TClientConnection::pollTimeoutMs() const
{
    int timeoutMs = -1;
    {
        QMutexLocker locker(&m_writeLock);
        if (m_pendingOffset < m_pending.size())
            timeoutMs = msUntil(m_lastProgress, kStallLimit);
    }
    if (!m_in.isEmpty()) {
        const int recordLeft = msUntil(m_recordStarted, kRecordLimit);
        timeoutMs = timeoutMs < 0 ? recordLeft : std::min(timeoutMs, recordLeft);
    }
    return timeoutMs;
}

bool TClientConnection::receiveAvailable()
{
    char chunk[8192];
    const ssize_t n = ::recv(m_socket, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n > 0) {
        if (m_in.isEmpty())
            m_recordStarted = Clock::now();
        m_in.append(chunk, n);
        return true;
    }
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
}

TClientConnection::ReadResult TClientConnection::readMessage(quint8 *code, QByteArray *record)
{
    m_owner.store(std::this_thread::get_id());
    for (;;) {
        if (m_closed.load())
            return ReadResult::Closed;
        if (!m_in.isEmpty()) {
            const quint8 first = quint8(m_in.at(0));
            const int size = recordSize(first, Direction::ToServer);
            if (size < 0) {
                *code = first;
                return ReadResult::UnknownCode;
            }
            if (m_in.size() > size) {
                *code = first;
                *record = m_in.mid(1, size);
                m_in.remove(0, size + 1);
                if (m_in.isEmpty())
                    m_in = QByteArray();
                else
                    m_recordStarted = Clock::now();
                return ReadResult::Message;
            }
        }

        const int timeoutMs = pollTimeoutMs();
        if (timeoutMs == 0) {
            close();
            return ReadResult::Closed;
        }
        bool wantWrite = false;
        {
            QMutexLocker locker(&m_writeLock);
            wantWrite = m_pendingOffset < m_pending.size();
        }
        pollfd fds[2] = {{m_socket, short(POLLIN | (wantWrite ? POLLOUT : 0)), 0}, {m_wake, POLLIN, 0}};
        if (::poll(fds, 2, timeoutMs) < 0 && errno != EINTR) {
            close();
            return ReadResult::Closed;
        }
        if (fds[1].revents & POLLIN) {
            quint64 count = 0;
            [[maybe_unused]] const ssize_t ignored = ::read(m_wake, &count, sizeof count);
        }
        if (fds[0].revents & POLLOUT) {
            QMutexLocker locker(&m_writeLock);
            if (!flushLocked()) {
                locker.unlock();
                close();
            }
        }
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && !receiveAvailable()) {
            close();
            return ReadResult::Closed;
        }
    }
}
