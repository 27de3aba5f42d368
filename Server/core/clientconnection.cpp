/*
 * Runs one client socket without blocking: sends go straight to the socket and anything left
 * queues in a backlog under m_writeLock, which the reading thread writes out when poll reports the
 * socket writable. The reading thread polls the socket together with a wake event, so close() and
 * a backlog newly formed by another thread interrupt its wait. Each wait is bounded by the nearest
 * of three limits: the stall limit for a waiting backlog, the record limit for a partly received
 * message and the login deadline; a limit reaching zero closes the connection. close() only shuts
 * the socket down; the descriptor is closed in the destructor.
 */
#include "clientconnection.h"

#include <QMutexLocker>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

using namespace std::chrono;

namespace {

// The own thread writes out a backlog above this before it goes on producing.
constexpr qsizetype kOwnBacklog = 64 * 1024;
// Other threads' messages for a client that does not read are dropped with the connection
// beyond this.
constexpr qsizetype kMaxBacklog = 4 * 1024 * 1024;

// Milliseconds left until since + limit, never below 0; a point 4 s ago with a 10 s limit gives
// 6000.
int msUntil(ClientConnection::Clock::time_point since, milliseconds limit)
{
    const auto left = duration_cast<milliseconds>(since + limit - ClientConnection::Clock::now()).count();
    return int(std::max<long long>(left, 0));
}

} // namespace

ClientConnection::ClientConnection(int socket, QString peerAddress, quint16 peerPort, milliseconds recordLimit)
    : m_socket(socket)
    , m_peerAddress(std::move(peerAddress))
    , m_peerPort(peerPort)
    , m_recordLimit(recordLimit)
{
}

// Only the destructor closes the descriptor, so other threads may still use it after close().
ClientConnection::~ClientConnection()
{
    ::close(m_socket);
}

bool ClientConnection::send(QByteArrayView messages)
{
    bool ownBacklog = false;
    {
        QMutexLocker locker(&m_writeLock);
        // Nothing is written after close, and the caller learns it from the false result.
        if (m_closed.load())
            return false;
        const bool wasIdle = m_pending.isEmpty();
        bool broken = false;
        if (wasIdle) {
            // Usually the socket takes it all at once and nothing is copied.
            m_lastProgress = Clock::now();
            const qsizetype written = writeSome(messages.data(), messages.size());
            broken = written < 0;
            // Only the part the socket did not take is copied; when it takes everything the
            // backlog stays empty.
            if (written >= 0 && written < messages.size())
                m_pending = QByteArray(messages.data() + written, messages.size() - written);
        } else {
            // The written front is cut off only once it exceeds half the buffer; with 100 bytes
            // pending and offset 60, 60 bytes are removed before appending.
            if (m_pendingOffset > m_pending.size() / 2) {
                m_pending.remove(0, m_pendingOffset);
                m_pendingOffset = 0;
            }
            m_pending.append(messages.data(), messages.size());
            // Appending behind the backlog keeps whole messages in order; a write error, a stall
            // or more than kMaxBacklog unwritten bytes breaks the connection.
            broken = !flushLocked() || m_pending.size() - m_pendingOffset > kMaxBacklog;
        }
        if (broken) {
            // close() is called with the write lock released.
            locker.unlock();
            close();
            return false;
        }
        // Only the own thread waits for its backlog, so other threads never block on a slow
        // client.
        ownBacklog = isOwnThread() && m_pending.size() - m_pendingOffset > kOwnBacklog;
        // A backlog that just formed from another thread wakes the reader, whose poll then also
        // waits for the socket to become writable.
        if (wasIdle && !m_pending.isEmpty() && !isOwnThread())
            m_wake.signal();
    }
    // Waiting happens outside the lock; the result is read afterwards because the wait may close
    // the connection.
    if (ownBacklog)
        waitUntilDrained();
    return isConnected();
}

qsizetype ClientConnection::writeSome(const char *data, qsizetype size)
{
    qsizetype written = 0;
    while (written < size) {
        // MSG_NOSIGNAL keeps a broken peer from raising SIGPIPE; MSG_DONTWAIT returns at once when
        // the socket buffer is full.
        const ssize_t n = ::send(m_socket, data + written, size_t(size - written), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0)
            written += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        else
            return -1;
    }
    if (written > 0)
        m_lastProgress = Clock::now();
    return written;
}

bool ClientConnection::flushLocked()
{
    const qsizetype written = writeSome(m_pending.constData() + m_pendingOffset, m_pending.size() - m_pendingOffset);
    if (written < 0)
        return false;
    m_pendingOffset += written;
    if (m_pendingOffset == m_pending.size()) {
        m_pending.clear();
        m_pendingOffset = 0;
        return true;
    }
    // A partly written backlog is still fine only while the last progress is younger than
    // kStallLimit.
    return Clock::now() - m_lastProgress < kStallLimit;
}

void ClientConnection::waitUntilDrained()
{
    for (;;) {
        int timeoutMs = 0;
        {
            QMutexLocker locker(&m_writeLock);
            if (m_closed.load())
                return;
            // A stalled or broken backlog closes the connection and ends the wait.
            if (!flushLocked()) {
                locker.unlock();
                close();
                return;
            }
            if (m_pending.isEmpty())
                return;
            // The wait ends at the stall limit, when the socket takes bytes or when close()
            // signals the wake event.
            timeoutMs = msUntil(m_lastProgress, kStallLimit);
        }
        pollfd fds[2] = {{m_socket, POLLOUT, 0}, {m_wake.descriptor(), POLLIN, 0}};
        ::poll(fds, 2, timeoutMs);
    }
}

void ClientConnection::close()
{
    // exchange lets only the first caller shut down and signal; later calls return at once.
    if (m_closed.exchange(true))
        return;
    ::shutdown(m_socket, SHUT_RDWR);
    // The signal ends a poll in readMessage or waitUntilDrained at once.
    m_wake.signal();
}

void ClientConnection::closeAfterFlush()
{
    waitUntilDrained();
    close();
}

// -1 means no limit applies; otherwise the smallest time left among backlog stall, record and
// login, for example 3000 ms of stall and 500 ms of record time give 500.
int ClientConnection::pollTimeoutMs() const
{
    int timeoutMs = -1;
    {
        QMutexLocker locker(&m_writeLock);
        if (!m_pending.isEmpty())
            timeoutMs = msUntil(m_lastProgress, kStallLimit);
    }
    if (m_in.buffered() > 0) {
        const int recordLeft = msUntil(m_recordStarted, m_recordLimit);
        timeoutMs = timeoutMs < 0 ? recordLeft : std::min(timeoutMs, recordLeft);
    }
    if (!m_hasLoggedIn.load() && m_loginDeadline != Clock::time_point::max()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_loginDeadline - Clock::now());
        // The login time left is clamped into int, since the deadline may lie far ahead.
        const int loginLeft = int(std::clamp<qint64>(left.count(), 0, std::numeric_limits<int>::max()));
        timeoutMs = timeoutMs < 0 ? loginLeft : std::min(timeoutMs, loginLeft);
    }
    return timeoutMs;
}

bool ClientConnection::receiveAvailable()
{
    char chunk[8192];
    // A result of 0 means the peer closed and returns false, like any error other than EAGAIN,
    // EWOULDBLOCK or EINTR.
    const ssize_t n = ::recv(m_socket, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n > 0) {
        // The record's time starts with the first byte that arrives into an empty buffer.
        if (m_in.buffered() == 0)
            m_recordStarted = Clock::now();
        m_in.append(QByteArrayView(chunk, n));
        return true;
    }
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
}

ClientConnection::ReadResult ClientConnection::readMessage(quint8 *code, QByteArray *record)
{
    // The calling thread becomes the own thread, which send() uses to decide who writes out a
    // large backlog.
    m_owner.store(std::this_thread::get_id());
    // A record begun behind the previous message waited while that message was handled; only
    // the time spent waiting for it here counts.
    if (m_in.buffered() > 0)
        m_recordStarted = Clock::now();
    for (;;) {
        if (m_closed.load())
            return ReadResult::Closed;
        Message message;
        switch (m_in.next(message)) {
        // For an unknown code only *code is set; *record is left as it was.
        case FrameReader::Result::UnknownCode: *code = message.code; return ReadResult::UnknownCode;
        case FrameReader::Result::Message:
            *code = message.code;
            *record = std::move(message.record);
            return ReadResult::Message;
        case FrameReader::Result::NeedMore: break;
        }

        const int timeoutMs = pollTimeoutMs();
        // A timeout of 0 means one of the limits has run out.
        if (timeoutMs == 0) {
            close();
            return ReadResult::Closed;
        }
        bool wantWrite = false;
        {
            QMutexLocker locker(&m_writeLock);
            wantWrite = !m_pending.isEmpty();
        }
        // POLLOUT is requested only while a backlog waits; otherwise a writable socket would end
        // every poll at once.
        pollfd fds[2] = {{m_socket, short(POLLIN | (wantWrite ? POLLOUT : 0)), 0}, {m_wake.descriptor(), POLLIN, 0}};
        if (::poll(fds, 2, timeoutMs) < 0 && errno != EINTR) {
            close();
            return ReadResult::Closed;
        }
        if (fds[1].revents & POLLIN)
            m_wake.clear();
        if (fds[0].revents & POLLOUT) {
            QMutexLocker locker(&m_writeLock);
            // A failed flush closes the connection; the next loop pass then returns Closed.
            if (!flushLocked()) {
                locker.unlock();
                close();
            }
        }
        // Hang-ups and errors also go through recv, which then sees 0 or an error and closes.
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && !receiveAvailable()) {
            close();
            return ReadResult::Closed;
        }
    }
}

bool ClientConnection::takeRefusalLine(int *suppressed)
{
    QMutexLocker locker(&m_refusalLock);
    const Clock::time_point now = Clock::now();
    // A new one-minute window starts when no line was taken yet or the current window is a minute
    // old.
    if (m_refusalLines == 0 || now - m_refusalWindow >= std::chrono::minutes(1)) {
        m_refusalWindow = now;
        m_refusalLines = 0;
    }
    // With 20 lines taken in the window, the 21st is only counted; the first line of the next
    // window gets that count in *suppressed and resets it.
    if (m_refusalLines >= kRefusalLinesPerMinute) {
        ++m_suppressedRefusals;
        return false;
    }
    ++m_refusalLines;
    *suppressed = std::exchange(m_suppressedRefusals, 0);
    return true;
}

int ClientConnection::suppressedRefusals() const
{
    QMutexLocker locker(&m_refusalLock);
    return m_suppressedRefusals;
}

bool ClientConnection::peerHasClosed() const
{
    char byte;
    // Peeks one byte without taking it: 0 means the peer closed, waiting data or no data yet means
    // it has not.
    const ssize_t n = ::recv(m_socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}
