/*
 * Reads FTP command lines from the control socket into m_buffer and writes numbered replies back.
 * readLine alternates between takeLine, which cuts complete lines out of the buffer, and waiting
 * plus fill, which appends up to 4096 bytes per recv. A line longer than m_maxLineLength is
 * dropped in pieces while m_discarding stays set, so it yields a single TooLong. During a
 * transfer, checkInterrupt drains what recv has ready and removes only an ABOR line; other lines
 * stay buffered for the next readLine. The stop fd ends every wait.
 */
#include "ftpcontrolchannel.h"

#include "socketcalls.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace {

// The telnet IAC byte that starts each telnet command.
constexpr char telnetIac = '\xff';

// Drops telnet commands (IAC + one byte), which clients send around ABOR; IAC IAC is a 0xFF byte.
QByteArray withoutTelnet(const QByteArray &line)
{
    QByteArray clean;
    clean.reserve(line.size());
    // Example: "\xff\xf4ABOR" becomes "ABOR", and "a\xff\xffb" becomes "a\xffb"; a lone IAC as the
    // last byte is dropped.
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] != telnetIac) {
            clean += line[i];
        } else if (i + 1 < line.size()) {
            ++i;
            if (line[i] == telnetIac)
                clean += telnetIac;
        }
    }
    return clean;
}

} // namespace

FtpControlChannel::FtpControlChannel(UniqueFd socket, int stopFd, int maxLineLength, int writeTimeoutMs)
    : m_socket(std::move(socket))
    , m_stopFd(stopFd)
    , m_maxLineLength(maxLineLength)
    , m_writeTimeoutMs(writeTimeoutMs)
{
    // Clients mark ABOR as urgent data; inline it so the command line arrives whole.
    const int on = 1;
    ::setsockopt(m_socket.get(), SOL_SOCKET, SO_OOBINLINE, &on, sizeof on);
}

FtpControlChannel::Fill FtpControlChannel::fill()
{
    char chunk[4096];
    const ssize_t got = ::recv(m_socket.get(), chunk, sizeof chunk, 0);
    if (got > 0) {
        m_buffer.append(chunk, got);
        return Fill::Data;
    }
    // EAGAIN and EINTR mean nothing to read now; recv returning 0 (peer closed) or any other error
    // counts as Closed.
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return Fill::Empty;
    return Fill::Closed;
}

bool FtpControlChannel::takeLine(QByteArray *line, bool *tooLong)
{
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\n');
        if (end < 0) {
            // With no newline yet, only the buffer size can show an over-long line. Example, limit
            // 512: 600 bytes arrive, so the buffer is cleared and TooLong is reported; later
            // chunks are cleared silently until a newline ends the line.
            if (m_buffer.size() > m_maxLineLength) {
                // Keep dropping the rest of this line as it arrives; report it once.
                m_buffer.clear();
                *tooLong = !m_discarding;
                m_discarding = true;
                return *tooLong;
            }
            return false;
        }
        QByteArray raw = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        // This is the tail of a line already reported as too long.
        if (m_discarding) {
            m_discarding = false;
            continue;
        }
        if (raw.endsWith('\r'))
            raw.chop(1);
        *tooLong = raw.size() > m_maxLineLength;
        *line = *tooLong ? QByteArray() : withoutTelnet(raw);
        return true;
    }
}

FtpControlChannel::Read FtpControlChannel::readLine(QByteArray *line, int timeoutMs)
{
    for (;;) {
        bool tooLong = false;
        if (takeLine(line, &tooLong))
            return tooLong ? Read::TooLong : Read::Line;
        // Each pass waits the full timeoutMs again, so a client trickling bytes of an unfinished
        // line keeps restarting the wait.
        switch (net::waitFor(m_socket.get(), POLLIN, m_stopFd, timeoutMs)) {
        case net::Wait::Ready: break;
        case net::Wait::Timeout: return Read::Timeout;
        case net::Wait::Stopped:
        case net::Wait::Failed: return Read::Closed;
        }
        if (fill() == Fill::Closed)
            return Read::Closed;
    }
}

FtpControlChannel::Interrupt FtpControlChannel::checkInterrupt()
{
    Fill state = Fill::Data;
    // Stops when recv has nothing more or the buffer passes four line lengths.
    while (state == Fill::Data && m_buffer.size() <= 4 * m_maxLineLength)
        state = fill();
    // A client that floods the control connection during a transfer is not served further.
    if (state == Fill::Closed || m_buffer.size() > 4 * m_maxLineLength)
        return Interrupt::Closed;
    qsizetype start = 0;
    // Scans only complete lines from the front, without consuming them; the first ABOR is cut out
    // and the lines around it keep their order.
    for (qsizetype end = m_buffer.indexOf('\n'); end >= 0; end = m_buffer.indexOf('\n', start)) {
        const QByteArray command = withoutTelnet(m_buffer.mid(start, end - start)).trimmed().toUpper();
        if (command == "ABOR") {
            m_buffer.remove(start, end + 1 - start);
            return Interrupt::Abort;
        }
        start = end + 1;
    }
    return Interrupt::None;
}

bool FtpControlChannel::reply(int code, const QByteArray &text)
{
    // Example: reply(226, "Done.") sends "226 Done.\r\n".
    return replyRaw(QByteArray::number(code) + ' ' + text + "\r\n");
}

bool FtpControlChannel::replyRaw(const QByteArray &text)
{
    return net::sendAll(m_socket.get(), text.constData(), text.size(), m_stopFd, m_writeTimeoutMs);
}
