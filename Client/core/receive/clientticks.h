#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

// A 32-bit wrapping millisecond tick; differences are taken in unsigned 32-bit arithmetic.
// Injectable so that tests can drive the heartbeat and watchdog clocks.
using TickSource = std::function<std::uint32_t()>;

inline std::uint32_t steadyTicks()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
