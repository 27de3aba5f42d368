#pragma once

#include "dbresult.h"
#include "dbcontext.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <optional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class DbConnection;
class DbLog;
class KeyAllocator;
class SqlDialect;
struct TServerConfig;

// A fixed set of database threads, each owning one working connection for its whole life.
// A client's thread hands an operation over and waits for its result, or leaves what follows
// to the database thread, so the number of database connections stays at the pool size
// whatever the number of clients. A thread that takes a write takes every write waiting with
// it and commits them together: while one commit waits for the disk the next writes gather,
// so many writers share each commit.
class DbPool
{
public:
    using LostHandler = std::function<void(const QString &error)>;
    // Writes began to fail (failing, with what the log says) or work again; called from a
    // database thread, once per change.
    using WritesHandler = std::function<void(bool failing, const QString &line)>;
    using Completion = std::function<void(const DbResult &result)>;

    // Starts threadCount threads; connections open on their first operation.
    DbPool(const TServerConfig &config, const SqlDialect *dialect, KeyAllocator &keys, const DbLog &log,
           int threadCount, LostHandler onLost, WritesHandler onWrites = {});
    // Runs the operations already handed over, then stops the threads.
    ~DbPool();
    DbPool(const DbPool &) = delete;
    DbPool &operator=(const DbPool &) = delete;

    // Blocks until op ran on one of the pool's connections (a write: until it is committed).
    // When that connection cannot be opened the result is "Can't Connect to DataBase
    // Server" and onLost is called.
    // Not from a pool thread: it could wait for itself.
    DbResult run(const DbOperation &op, DbAccess access = DbAccess::Read);
    // Hands op over and returns at once. done runs with the result on the database thread
    // that ran op (for a write: after its commit), or at once when the pool is stopping; it
    // must not wait for the pool.
    void post(DbOperation op, DbAccess access, Completion done);

    int threadCount() const { return int(m_threads.size()); }

private:
    struct Job;
    void work();
    // The next job this thread may run, with every other write waiting when it is a write;
    // empty when none may run now. Under m_mutex.
    std::vector<std::unique_ptr<Job>> takeNext();
    bool mayWrite() const;
    std::vector<DbResult> runJobs(DbConnection &connection, const std::vector<std::unique_ptr<Job>> &jobs);
    void complete(Job &job, const DbResult &result) const;
    // The connection cannot be opened: logged, onLost called, every job fails.
    std::vector<DbResult> lost(const QString &error, size_t jobCount);
    // After a write: what to report, once per episode of failing writes (a read-only database,
    // a full disk) and once when writes work again. Under m_mutex.
    struct WriteEpisode {
        bool failing = false;
        QString line;
    };
    std::optional<WriteEpisode> noteWriteOutcome(const DbConnection &connection, const std::vector<DbResult> &results);

    const TServerConfig &m_config;
    const SqlDialect *m_dialect;
    KeyAllocator &m_keys;
    const DbLog &m_log;
    LostHandler m_onLost;
    WritesHandler m_onWrites;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::unique_ptr<Job>> m_queue;
    int m_writing = 0; // write transactions running now
    bool m_stopping = false;
    // Raised when a write found its connection read-only: every thread closes its connection
    // before its next job, so that each opens it again and writes once the file can be written.
    unsigned m_reopenRound = 0;
    bool m_readOnlyReported = false;
    int m_failedWrites = 0; // since writes last worked
    std::vector<std::thread> m_threads;
};
