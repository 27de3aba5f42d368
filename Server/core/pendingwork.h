#pragma once

#include <condition_variable>
#include <mutex>

// Counts work a session handed to other threads. The session waits for it before it handles
// the next message and before it ends, so a client's requests take effect in the order sent
// and nothing outlives the session it refers to.
class PendingWork
{
public:
    void begin();
    void end();
    void waitUntilDone();

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    int m_count = 0;
};
