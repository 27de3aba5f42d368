/*
 * Counts handed-off work under one mutex. end wakes every waiter once the count falls to zero, and
 * waitUntilDone blocks until then.
 */
#include "pendingwork.h"

void PendingWork::begin()
{
    std::lock_guard lock(m_mutex);
    ++m_count;
}

void PendingWork::end()
{
    bool done = false;
    {
        std::lock_guard lock(m_mutex);
        done = --m_count == 0;
    }
    if (done)
        m_done.notify_all();
}

void PendingWork::waitUntilDone()
{
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_count == 0; });
}
