#pragma once

#include "framing.h"

#include <QByteArray>
#include <QMutex>

#include <atomic>

// A connected stream socket, owned by this object. One thread reads; any thread may write
// whole messages, serialised by the write lock so that two messages never interleave.
class SocketStream : public ByteSource
{
public:
    explicit SocketStream(int fd);
    ~SocketStream() override;
    SocketStream(const SocketStream &) = delete;
    SocketStream &operator=(const SocketStream &) = delete;

    // Blocks until n bytes arrived, the peer closed, or shutdown() was called. A positive
    // timeout ends the wait for the first byte of a read after that many milliseconds.
    bool readExact(char *buffer, qsizetype n) override;
    void setReadTimeout(int msecs) { m_readTimeoutMs = msecs; }

    // Writes the whole buffer under the write lock. A peer that takes nothing for writeTimeout
    // milliseconds fails the write; the stream is then shut down for everybody.
    bool writeAll(const QByteArray &bytes);
    void setWriteTimeout(int msecs) { m_writeTimeoutMs = msecs; }

    // Wakes a blocked reader and fails every later read and write; safe from any thread.
    void shutdown();
    bool isOpen() const { return !m_shutDown.load(); }

    int descriptor() const { return m_fd; }
    QByteArray peerAddress() const;
    int peerPort() const;

private:
    bool waitFor(short events, int timeoutMs) const;

    int m_fd;
    int m_readTimeoutMs = -1;
    int m_writeTimeoutMs = 10000;
    QMutex m_writeLock;
    std::atomic<bool> m_shutDown{false};
};
