#pragma once

// The delays between automatic reconnection attempts: 1, 2, 4 ... seconds, never more than the
// configured interval, so a server back within seconds is found within seconds. A login that
// succeeds starts the series again.
class ReconnectBackoff
{
public:
    // The delay of the next attempt in seconds, at least 1 and at most limitSeconds.
    int next(int limitSeconds);
    // The delay next() returned last; 0 before the first.
    int current() const { return m_current; }
    void reset();

private:
    int m_current = 0;
};
