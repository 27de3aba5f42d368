#pragma once

#include "dbresult.h"
#include "dbcontext.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class DbLog;
class KeyAllocator;
class SqlDialect;
struct TServerConfig;

// A fixed set of database threads, each owning one working connection for its whole life.
// A client's thread hands an operation over and waits for its result, so the number of
// database connections stays at the pool size whatever the number of clients.
class DbPool
{
public:
    using LostHandler = std::function<void(const QString& error)>;

    // Starts threadCount threads; connections open on their first operation.
    DbPool(const TServerConfig& config, const SqlDialect* dialect, KeyAllocator& keys, const DbLog& log,
           int threadCount, LostHandler onLost);
    // Runs the operations already handed over, then stops the threads.
    ~DbPool();
    DbPool(const DbPool&) = delete;
    DbPool& operator=(const DbPool&) = delete;

    // Blocks until op ran on one of the pool's connections. When that connection cannot be
    // opened the result is "Can't Connect to DataBase Server" and onLost is called.
    DbResult run(const DbOperation& op);

    int threadCount() const { return int(m_threads.size()); }

private:
    struct Job;
    void work();

    const TServerConfig& m_config;
    const SqlDialect* m_dialect;
    KeyAllocator& m_keys;
    const DbLog& m_log;
    LostHandler m_onLost;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job*> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
