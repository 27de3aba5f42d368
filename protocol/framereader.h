#pragma once

#include "framing.h"

#include <QByteArray>
#include <QByteArrayView>

// Cuts whole messages out of a byte stream, wherever the stream was split: append() what arrived,
// then call next() until it asks for more. No socket, clock or thread: the server's connections,
// the client's receive thread and the test client all read through it.
class FrameReader
{
public:
    enum class Result {
        Message,
        NeedMore,
        UnknownCode, // message.code holds the byte; the stream cannot be resynchronised past it
    };

    explicit FrameReader(Direction incoming)
        : m_incoming(incoming)
    {
    }

    void append(QByteArrayView bytes);
    Result next(Message &message);

    // Bytes received and not yet taken as messages.
    qsizetype buffered() const { return m_bytes.size() - m_offset; }
    // Bytes that must still arrive before next() can give a message (0 after an unknown code).
    qsizetype missing() const;
    void clear();

private:
    const Direction m_incoming;
    // The bytes before m_offset are taken already.
    QByteArray m_bytes;
    qsizetype m_offset = 0;
};
