#pragma once

#include <QByteArray>

class FtpControlChannel;

// Moves bytes over one data connection. Between chunks it watches the control connection for
// ABOR and the server for a stop; a transfer that moves nothing within the time-out ends.
class FtpTransfer
{
public:
    enum class Result { Done, Aborted, ControlClosed, DataFailed, FileFailed, Stopped };

    FtpTransfer(int dataFd, FtpControlChannel &control, int stopFd, int timeoutMs);

    Result sendFile(int fileFd, qint64 offset, qint64 size);
    Result receiveFile(int fileFd);
    Result sendBytes(const QByteArray &bytes);

private:
    // Done when the data connection is ready for `events`; with no time at all, done when
    // nothing interrupts the transfer.
    Result waitForData(short events, int timeoutMs);
    Result checkBetweenChunks(int *chunks);

    int m_dataFd;
    FtpControlChannel &m_control;
    int m_stopFd;
    int m_timeoutMs;
};
