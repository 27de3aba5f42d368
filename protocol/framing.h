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

template <Direction D>
struct Wire;

struct Message {
    std::uint8_t code = 0;
    QByteArray record;

private:
    // Only through the typed reading of wire.h, which knows the record of each code.
    template <Direction D>
    friend struct Wire;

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

// Code and record bytes as the one buffer that must go out in a single write. Programs frame
// through wire.h, which checks the record against the code; this is for bytes of any shape.
QByteArray frame(std::uint8_t code, const void *record, qsizetype size);
