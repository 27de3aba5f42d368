#pragma once

#include "commands.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <type_traits>

// Anything a message can be read from. readExact either fills all n bytes or reports that the
// stream ended (closed, failed, timed out or told to stop); there is no partial success.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual bool readExact(char *buffer, qsizetype n) = 0;
};

struct Message {
    std::uint8_t code = 0;
    QByteArray record;

    // Copies the record out; R must be the record this code carries in this direction.
    template <typename R>
    R as() const
    {
        static_assert(std::is_trivially_copyable_v<R>);
        R value{};
        std::memcpy(&value, record.constData(), std::min<qsizetype>(sizeof(R), record.size()));
        return value;
    }
};

enum class ReadResult {
    Ok,
    UnknownCode, // message.code holds the byte; the stream cannot be resynchronised past it
    Closed,
};

// Reads one code byte and exactly the record that (code, incoming) implies into a zeroed buffer.
ReadResult readMessage(ByteSource &source, Direction incoming, Message &message);

// Code and record as the one buffer that must go out in a single write.
QByteArray frame(std::uint8_t code, const void *record, qsizetype size);

template <typename R>
QByteArray frame(std::uint8_t code, const R &record)
{
    static_assert(std::is_trivially_copyable_v<R>);
    return frame(code, &record, sizeof(R));
}

inline QByteArray frame(std::uint8_t code)
{
    return frame(code, nullptr, 0);
}
