/*
 * Reads one message from a blocking source by feeding a fresh FrameReader exactly the bytes it
 * reports missing, and frames outgoing bytes into one buffer.
 */
#include "framing.h"

#include "framereader.h"

ReadResult readMessage(ByteSource &source, Direction incoming, Message &message)
{
    FrameReader reader(incoming);
    for (;;) {
        switch (reader.next(message)) {
        case FrameReader::Result::Message: return ReadResult::Ok;
        case FrameReader::Result::UnknownCode: return ReadResult::UnknownCode;
        case FrameReader::Result::NeedMore: break;
        }
        // missing() is 1 when nothing is buffered (the code byte), so a 4-byte record takes two
        // reads: 1 byte, then 4.
        QByteArray bytes(reader.missing(), Qt::Uninitialized);
        if (!source.readExact(bytes.data(), bytes.size()))
            return ReadResult::Closed;
        reader.append(bytes);
    }
}

QByteArray frame(std::uint8_t code, const void *record, qsizetype size)
{
    QByteArray bytes(1 + size, Qt::Uninitialized);
    bytes[0] = static_cast<char>(code);
    if (size > 0)
        std::memcpy(bytes.data() + 1, record, size);
    return bytes;
}
