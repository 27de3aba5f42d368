#pragma once

#include "commandlist.h"
#include "commands.h"
#include "records.h"

#include <QString>

#include <cstdint>
#include <type_traits>

// The record of a code in each direction; see commandlist.h for NoRecord and EmptyRecord.
struct NoRecord {};
struct EmptyRecord {};

inline constexpr int kNoRecord = -1;

// Bytes after the code byte for a record type of the list.
template <typename R>
constexpr int wireSize()
{
    if constexpr (std::is_same_v<R, NoRecord>)
        return kNoRecord;
    else if constexpr (std::is_same_v<R, EmptyRecord>)
        return 0;
    else
        return sizeof(R);
}

template <Command C, Direction D>
struct CommandRecord;
#define TARNLY_COMMAND_RECORDS(name, value, toServer, toClient)                                \
    template <>                                                                                \
    struct CommandRecord<name, Direction::ToServer> {                                          \
        using type = toServer;                                                                 \
    };                                                                                         \
    template <>                                                                                \
    struct CommandRecord<name, Direction::ToClient> {                                          \
        using type = toClient;                                                                 \
    };
TARNLY_COMMANDS(TARNLY_COMMAND_RECORDS)
#undef TARNLY_COMMAND_RECORDS

// The record code C carries in direction D.
template <Command C, Direction D>
using RecordOf = typename CommandRecord<C, D>::type;

// What travels after one code byte in each direction, by its size.
struct CommandInfo {
    Command code;
    const char *name;
    int toServer;
    int toClient;
};

#define TARNLY_COMMAND_INFO(name, value, toServer, toClient) {name, #name, wireSize<toServer>(), wireSize<toClient>()},
inline constexpr CommandInfo kCommands[] = {TARNLY_COMMANDS(TARNLY_COMMAND_INFO)};
#undef TARNLY_COMMAND_INFO

// The table's entry for a code; nullptr for a code that is not in it.
constexpr const CommandInfo *commandInfo(std::uint8_t code)
{
    for (const CommandInfo &info : kCommands) {
        if (info.code == code)
            return &info;
    }
    return nullptr;
}

// The code's name for logs ("skSendPlan"); "code N" for a code that is not in the table.
QString commandName(std::uint8_t code);
