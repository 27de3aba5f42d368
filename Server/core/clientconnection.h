#pragma once

#include "framereader.h"
#include "sentmessages.h"
#include "wakeevent.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QMutex>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

// One client's TCP connection. Its own thread reads it (readMessage); any thread may send.
// Each send() puts whole messages on the stream, so messages of different threads never
// interleave. A send never waits for another user's client: what the socket cannot take at
// once queues behind the earlier bytes and the connection's own thread writes it out. A client
// that takes no byte for 10 s while bytes wait for it loses its connection.
class ClientConnection
{
public:
    enum class ReadResult { Message, Closed, UnknownCode };
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds kStallLimit{10000};
    // A started record must be complete within this much time spent waiting for it, or the
    // connection ends.
    static constexpr std::chrono::milliseconds kRecordLimit{60000};

    ClientConnection(int socket, QString peerAddress, quint16 peerPort,
                     std::chrono::milliseconds recordLimit = kRecordLimit);
    ~ClientConnection();
    ClientConnection(const ClientConnection &) = delete;
    ClientConnection &operator=(const ClientConnection &) = delete;

    // False when the connection is closed or broke. From the connection's own thread a large
    // backlog is written out before returning, so a long list never piles up in memory.
    bool send(QByteArrayView messages);

    // Any thread; the reading thread sees the end at once.
    void close();
    // Own thread: writes out what is queued (up to the stall limit), then closes.
    void closeAfterFlush();
    bool isConnected() const { return !m_closed.load(); }
    // True when the client has closed its side (what it sent before may still be unread).
    bool peerHasClosed() const;

    const QString &peerAddress() const { return m_peerAddress; }
    quint16 peerPort() const { return m_peerPort; }

    // Own thread only: the next whole message from the client. The first call makes the
    // calling thread the connection's own thread.
    ReadResult readMessage(quint8 *code, QByteArray *record);

    // Refusal lines of this connection: at most kRefusalLinesPerMinute; the rest are counted.
    static constexpr int kRefusalLinesPerMinute = 20;
    // Whether the next refusal may be logged; *suppressed gets how many were held back before it.
    bool takeRefusalLine(int *suppressed);
    // Refusals held back and not reported yet.
    int suppressedRefusals() const;

    // A connection that has not logged in by then is closed by its own thread.
    void setLoginTimeout(std::chrono::milliseconds timeout) { m_loginDeadline = Clock::now() + timeout; }

    // The user this connection logged in as, 0 when none.
    int loggedInUserId() const { return m_userId.load(); }
    void setLoggedInUserId(int userId)
    {
        m_userId.store(userId);
        if (userId != 0)
            m_hasLoggedIn.store(true);
    }

    // The stored messages sent here and not confirmed yet; any thread.
    SentMessages &sentMessages() { return m_sentMessages; }

private:
    bool isOwnThread() const { return m_owner.load() == std::this_thread::get_id(); }
    // Writes what the socket takes now: the number of bytes, -1 when the connection broke.
    qsizetype writeSome(const char *data, qsizetype size);
    // Writes out what the socket takes of the backlog; false when the connection broke or stalled.
    bool flushLocked();
    void waitUntilDrained();
    bool receiveAvailable();
    int pollTimeoutMs() const;

    const int m_socket;
    WakeEvent m_wake;
    const QString m_peerAddress;
    const quint16 m_peerPort;
    std::atomic<bool> m_closed{false};
    std::atomic<int> m_userId{0};
    std::atomic<bool> m_hasLoggedIn{false};
    std::atomic<std::thread::id> m_owner{};

    SentMessages m_sentMessages;

    mutable QMutex m_refusalLock;
    Clock::time_point m_refusalWindow;
    int m_refusalLines = 0;
    int m_suppressedRefusals = 0;

    mutable QMutex m_writeLock;
    // Bytes the socket did not take yet, from m_pendingOffset on; empty when none wait.
    QByteArray m_pending;
    qsizetype m_pendingOffset = 0;
    Clock::time_point m_lastProgress;
    Clock::time_point m_loginDeadline = Clock::time_point::max();

    FrameReader m_in{Direction::ToServer};
    Clock::time_point m_recordStarted;
    const std::chrono::milliseconds m_recordLimit;
};
