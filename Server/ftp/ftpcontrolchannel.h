#pragma once

#include "uniquefd.h"

#include <QByteArray>

// The control connection: command lines in, replies out.
class FtpControlChannel
{
public:
    enum class Read { Line, TooLong, Timeout, Closed };
    enum class Interrupt { None, Abort, Closed };

    FtpControlChannel(UniqueFd socket, int stopFd, int maxLineLength, int writeTimeoutMs);

    int fd() const { return m_socket.get(); }

    // One command line without its line end and telnet control sequences.
    Read readLine(QByteArray *line, int timeoutMs);
    // During a transfer: takes what has arrived and reports an ABOR or a closed connection;
    // other commands wait for their turn.
    Interrupt checkInterrupt();

    bool reply(int code, const QByteArray &text);
    bool replyRaw(const QByteArray &text);

private:
    enum class Fill { Data, Empty, Closed };
    Fill fill();
    bool takeLine(QByteArray *line, bool *tooLong);

    UniqueFd m_socket;
    int m_stopFd;
    int m_maxLineLength;
    int m_writeTimeoutMs;
    QByteArray m_buffer;
    bool m_discarding = false;
};
