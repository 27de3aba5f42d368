/*
 * Carries file bytes and listing text over one data socket that may report EAGAIN. sendFile and
 * receiveFile move large chunks and call checkBetweenChunks after each one. On every sixteenth
 * chunk it polls without waiting, so an ABOR on the control connection or a byte on the stop
 * descriptor ends a transfer even while data keeps flowing. When the socket cannot move more, all
 * three transfers call waitForData. It polls the data, control and stop descriptors together, for
 * up to the time-out.
 */
#include "ftptransfer.h"

#include "ftpcontrolchannel.h"

#include <cerrno>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Large chunks keep a loopback or LAN transfer near the speed of memory.
constexpr size_t sendChunk = 16 << 20;
// Each recv takes up to 1 MiB. Each sendfile call is offered up to 16 MiB.
constexpr size_t receiveBufferSize = 1 << 20;
// A client that keeps the data flowing never makes us wait, so look for ABOR and a stop
// after this many chunks anyway.
constexpr int chunksBetweenChecks = 16;

// Writes the whole buffer and retries after a signal. A write that returns 0 counts as a failure,
// so the loop cannot spin.
bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

FtpTransfer::FtpTransfer(int dataFd, FtpControlChannel &control, int stopFd, int timeoutMs)
    : m_dataFd(dataFd)
    , m_control(control)
    , m_stopFd(stopFd)
    , m_timeoutMs(timeoutMs)
{
}

FtpTransfer::Result FtpTransfer::waitForData(short events, int timeoutMs)
{
    pollfd fds[3] = {{m_dataFd, events, 0}, {m_control.fd(), POLLIN, 0}, {m_stopFd, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(fds, 3, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        // With a zero time-out, no event at all means nothing interrupts, so the caller carries
        // on.
        if (ready == 0 && timeoutMs == 0)
            return Result::Done;
        // With a real time-out, silence or a poll error fails the data connection.
        if (ready <= 0)
            return Result::DataFailed;
        // A stop is checked before the control connection, and both before data readiness, so a
        // stop wins when several fire in one poll.
        if (fds[2].revents != 0)
            return Result::Stopped;
        if (fds[1].revents != 0) {
            // Control input that is neither ABOR nor a close falls through; with a nonzero
            // time-out the loop then polls again.
            switch (m_control.checkInterrupt()) {
            case FtpControlChannel::Interrupt::Abort: return Result::Aborted;
            case FtpControlChannel::Interrupt::Closed: return Result::ControlClosed;
            case FtpControlChannel::Interrupt::None: break;
            }
        }
        // A zero time-out returns Done here as well, so an ordinary command on the control line
        // does not end the transfer.
        if (fds[0].revents != 0 || timeoutMs == 0)
            return Result::Done;
    }
}

FtpTransfer::Result FtpTransfer::checkBetweenChunks(int *chunks)
{
    // Only every sixteenth chunk pays for a poll: after chunks 16, 32, 48 and so on.
    if (++*chunks % chunksBetweenChecks != 0)
        return Result::Done;
    return waitForData(0, 0);
}

FtpTransfer::Result FtpTransfer::sendFile(int fileFd, qint64 offset, qint64 size)
{
    off_t position = offset;
    int chunks = 0;
    while (position < size) {
        // sendfile advances position itself. Each call asks for at most 16 MiB or whatever remains
        // before size.
        const ssize_t sent = ::sendfile(m_dataFd, fileFd, &position, std::min<qint64>(sendChunk, size - position));
        if (sent == 0)
            break; // the file became shorter while it was sent
        if (sent > 0) {
            if (const Result check = checkBetweenChunks(&chunks); check != Result::Done)
                return check;
            continue;
        }
        // EIO counts as a failure of the file; any other error counts as a failure of the data
        // socket.
        if (errno != EAGAIN && errno != EINTR)
            return errno == EIO ? Result::FileFailed : Result::DataFailed;
        // On EAGAIN or EINTR, wait until the socket takes more; the time-out, an ABOR or a stop
        // ends the transfer instead.
        if (const Result wait = waitForData(POLLOUT, m_timeoutMs); wait != Result::Done)
            return wait;
    }
    return Result::Done;
}

FtpTransfer::Result FtpTransfer::receiveFile(int fileFd)
{
    std::vector<char> buffer(receiveBufferSize);
    int chunks = 0;
    for (;;) {
        const ssize_t got = ::recv(m_dataFd, buffer.data(), buffer.size(), 0);
        // The client closing the data connection marks the end of the upload.
        if (got == 0)
            return Result::Done;
        if (got > 0) {
            if (!writeAll(fileFd, buffer.data(), got))
                return Result::FileFailed;
            if (const Result check = checkBetweenChunks(&chunks); check != Result::Done)
                return check;
            continue;
        }
        if (errno != EAGAIN && errno != EINTR)
            return Result::DataFailed;
        if (const Result wait = waitForData(POLLIN, m_timeoutMs); wait != Result::Done)
            return wait;
    }
}

FtpTransfer::Result FtpTransfer::sendBytes(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE.
        const ssize_t sent = ::send(m_dataFd, data, left, MSG_NOSIGNAL);
        if (sent > 0) {
            data += sent;
            left -= sent;
            continue;
        }
        // A return of 0, EAGAIN or EINTR leads to waiting for room.
        if (sent < 0 && errno != EAGAIN && errno != EINTR)
            return Result::DataFailed;
        if (const Result wait = waitForData(POLLOUT, m_timeoutMs); wait != Result::Done)
            return wait;
    }
    return Result::Done;
}
