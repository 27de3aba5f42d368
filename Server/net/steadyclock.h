#pragma once

#include <QtGlobal>

#include <chrono>

// Milliseconds of the monotonic clock: the "now" of refusal delays and log throttles.
inline qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
