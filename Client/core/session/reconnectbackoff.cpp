#include "reconnectbackoff.h"

#include <algorithm>

int ReconnectBackoff::next(int limitSeconds)
{
    const int limit = std::max(1, limitSeconds);
    // Compared before doubling, so a large interval never overflows.
    m_current = m_current == 0 ? 1 : (m_current > limit / 2 ? limit : m_current * 2);
    m_current = std::min(m_current, limit);
    return m_current;
}

void ReconnectBackoff::reset()
{
    m_current = 0;
}
