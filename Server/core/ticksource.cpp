/*
 * Reads the steady clock in milliseconds, truncated to a wrapping 32-bit tick.
 */
#include "ticksource.h"

#include <chrono>

quint32 monotonicTicks()
{
    const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    return quint32(std::chrono::duration_cast<std::chrono::milliseconds>(sinceBoot).count());
}
