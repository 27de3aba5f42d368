/*
 * Buffers a byte stream and cuts it into code-plus-record messages. next takes one message at
 * m_offset, append drops the taken prefix before adding bytes, and missing says how many bytes to
 * fetch.
 */
#include "framereader.h"

void FrameReader::append(QByteArrayView bytes)
{
    m_bytes.remove(0, m_offset);
    m_offset = 0;
    m_bytes.append(bytes);
}

FrameReader::Result FrameReader::next(Message &message)
{
    const qsizetype available = buffered();
    if (available == 0)
        return Result::NeedMore;
    const auto code = static_cast<std::uint8_t>(m_bytes.at(m_offset));
    const int size = recordSize(code, m_incoming);
    if (size < 0) {
        message.code = code;
        message.record.clear();
        return Result::UnknownCode;
    }
    // available includes the code byte, so a message needs size + 1 bytes: a 4-byte record needs 5
    // buffered, and 4 still means NeedMore.
    if (available <= size)
        return Result::NeedMore;
    message.code = code;
    message.record = m_bytes.mid(m_offset + 1, size);
    m_offset += size + 1;
    if (m_offset == m_bytes.size())
        clear();
    return Result::Message;
}

qsizetype FrameReader::missing() const
{
    const qsizetype available = buffered();
    if (available == 0)
        return 1;
    const int size = recordSize(static_cast<std::uint8_t>(m_bytes.at(m_offset)), m_incoming);
    return size < 0 ? 0 : qMax<qsizetype>(0, size + 1 - available);
}

void FrameReader::clear()
{
    m_bytes = QByteArray();
    m_offset = 0;
}
