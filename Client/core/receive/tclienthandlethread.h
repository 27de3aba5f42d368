#pragma once

#include "framing.h"
#include "clientticks.h"

#include <QThread>

#include <atomic>
#include <cstdint>

class SocketStream;

// Reads everything the server sends on one connection: a code byte and exactly its record.
// Records go to the main thread by queued signal; the reader never waits on the main thread.
// The heartbeat answer only stamps LastReturnHartTick. An unknown code ends the loop: the
// stream cannot be resynchronised past it.
class TClientHandleThread : public QThread
{
    Q_OBJECT

public:
    TClientHandleThread(SocketStream &stream, std::atomic<std::uint32_t> &lastReturnHartTick, TickSource ticks,
                        QObject *parent = nullptr);
    ~TClientHandleThread() override;

    // Wakes the reader and waits for it to end; the stream is shut down.
    void stopAndJoin();

signals:
    void received(const Message &message);
    void unknownCode(int code);
    void connectionClosed();

protected:
    void run() override;

private:
    SocketStream &m_stream;
    std::atomic<std::uint32_t> &m_lastReturnHartTick;
    TickSource m_ticks;
};

Q_DECLARE_METATYPE(Message)
