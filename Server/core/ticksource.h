#pragma once

#include <QtGlobal>

#include <functional>

// A 32-bit millisecond tick that wraps; differences are always taken in unsigned 32-bit
// arithmetic. Injectable so that presence can be tested without waiting.
using TickSource = std::function<quint32()>;

quint32 monotonicTicks();

// now - then, correct across one wrap-around.
inline quint32 ticksSince(quint32 then, quint32 now)
{
    return now - then;
}
