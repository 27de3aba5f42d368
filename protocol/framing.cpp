#include "framing.h"

ReadResult readMessage(ByteSource &source, Direction incoming, Message &message)
{
    char code = 0;
    if (!source.readExact(&code, 1))
        return ReadResult::Closed;
    message.code = static_cast<std::uint8_t>(code);
    const int size = recordSize(message.code, incoming);
    if (size < 0) {
        message.record.clear();
        return ReadResult::UnknownCode;
    }
    message.record = QByteArray(size, '\0');
    if (size > 0 && !source.readExact(message.record.data(), size))
        return ReadResult::Closed;
    return ReadResult::Ok;
}

QByteArray frame(std::uint8_t code, const void *record, qsizetype size)
{
    QByteArray bytes(1 + size, Qt::Uninitialized);
    bytes[0] = static_cast<char>(code);
    if (size > 0)
        std::memcpy(bytes.data() + 1, record, size);
    return bytes;
}
