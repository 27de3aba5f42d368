#pragma once

// Lets any thread wake a thread that waits in poll() on descriptor().
class TWakeEvent
{
public:
    TWakeEvent();
    ~TWakeEvent();
    TWakeEvent(const TWakeEvent &) = delete;
    TWakeEvent &operator=(const TWakeEvent &) = delete;

    int descriptor() const { return m_fd; }
    void signal();
    // Takes the wake-up back, so that the next poll() waits again.
    void clear();

private:
    const int m_fd;
};
