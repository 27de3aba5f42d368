#pragma once

#include "commandlist.h"

#include <cstdint>

// Protocol version: a login with any other value is refused.
inline constexpr std::int32_t Ver = 45;

// The codes of commandlist.h.
#define TARNLY_COMMAND_ENUM(name, value, toServer, toClient) name = value,
enum Command : std::uint8_t { TARNLY_COMMANDS(TARNLY_COMMAND_ENUM) };
#undef TARNLY_COMMAND_ENUM

// A record's size depends on the code and on which way it travels.
enum class Direction {
    ToServer,
    ToClient,
};

// Bytes after the code byte; -1 when the code does not travel that way (an unknown code).
int recordSize(std::uint8_t code, Direction direction);
