/*
 * Keeps one counting window per key under a single mutex. allow counts written and held lines, and
 * it prunes the table when a new key would pass maxKeys.
 */
#include "logthrottle.h"

#include <utility>

LogThrottle::LogThrottle(int linesPerWindow, qint64 windowMs)
    : m_linesPerWindow(linesPerWindow)
    , m_windowMs(windowMs)
{
}

bool LogThrottle::allow(const QByteArray &key, qint64 nowMs, int *suppressed)
{
    const std::lock_guard lock(m_mutex);
    if (m_windows.size() >= maxKeys && !m_windows.contains(key))
        prune(nowMs);
    Window &window = m_windows[key];
    // A new key (written is 0) or an elapsed window restarts the count at nowMs.
    if (window.written == 0 || nowMs - window.start >= m_windowMs) {
        window.start = nowMs;
        window.written = 0;
    }
    if (window.written >= m_linesPerWindow) {
        ++window.held;
        return false;
    }
    ++window.written;
    *suppressed = std::exchange(window.held, 0);
    return true;
}

void LogThrottle::prune(qint64 nowMs)
{
    // Drops the keys whose window has ended.
    m_windows.removeIf([&](const auto &entry) { return nowMs - entry.value().start >= m_windowMs; });
    // Still full: forget everything rather than grow; the worst is a few extra lines.
    if (m_windows.size() >= maxKeys)
        m_windows.clear();
}
