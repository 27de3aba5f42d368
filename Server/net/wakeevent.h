#pragma once

// Lets any thread wake a thread that waits in poll() on descriptor().
class WakeEvent
{
public:
    WakeEvent();
    ~WakeEvent();
    WakeEvent(const WakeEvent &) = delete;
    WakeEvent &operator=(const WakeEvent &) = delete;

    int descriptor() const { return m_fd; }
    void signal();
    // Takes the wake-up back, so that the next poll() waits again.
    void clear();

private:
    const int m_fd;
};
