#pragma once

#include <QByteArray>
#include <QHash>

#include <mutex>

// Keeps a flood from filling the log: per key (an address, a connection) at most a few lines
// per window; the first line after a quiet spell says how many were held back. Thread-safe.
class LogThrottle
{
public:
    LogThrottle(int linesPerWindow, qint64 windowMs);

    // Whether a line for `key` may be written at `nowMs` (a steady clock); *suppressed gets the
    // number of lines held back for the key since the last one written.
    bool allow(const QByteArray &key, qint64 nowMs, int *suppressed);

private:
    struct Window {
        qint64 start = 0;
        int written = 0;
        int held = 0;
    };
    // Past this many keys, windows that have ended are dropped, so a spread of sources cannot
    // grow the table without bound.
    static constexpr qsizetype maxKeys = 4096;

    void prune(qint64 nowMs);

    const int m_linesPerWindow;
    const qint64 m_windowMs;
    std::mutex m_mutex;
    QHash<QByteArray, Window> m_windows;
};
