/*
 * Runs queued operations on a fixed set of threads, each with its own DbConnection. post() appends
 * a Job under m_mutex and wakes a thread. work() waits on m_wake, takes either one read or a write
 * together with every queued write (takeNext), runs them through runJobs, then calls each
 * completion outside the lock. m_writing makes a single-writer dialect run one write batch at a
 * time, and m_reopenRound sends every thread to close its connection after a read-only database is
 * found.
 */
#include "dbpool.h"

#include "dbconnection.h"
#include "dblog.h"
#include "sqldialect.h"

#include <algorithm>
#include <future>
#include <iterator>
#include <utility>

struct DbPool::Job {
    DbOperation op;
    DbAccess access;
    Completion done;
};

namespace {

// Set on the pool's own threads, where waiting for the pool could wait for itself.
thread_local bool onPoolThread = false;

} // namespace

DbPool::DbPool(const TServerConfig &config, const SqlDialect *dialect, KeyAllocator &keys, const DbLog &log,
               int threadCount, LostHandler onLost, WritesHandler onWrites)
    : m_config(config)
    , m_dialect(dialect)
    , m_keys(keys)
    , m_log(log)
    , m_onLost(std::move(onLost))
    , m_onWrites(std::move(onWrites))
{
    // At least one thread starts, so a threadCount of 0 or less still gives a working pool.
    for (int i = 0; i < std::max(1, threadCount); ++i)
        m_threads.emplace_back([this] { work(); });
}

DbPool::~DbPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // Threads finish the queue before they leave, since work() returns only when the pool is
    // stopping and the queue is empty.
    m_wake.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

DbResult DbPool::run(const DbOperation &op, DbAccess access)
{
    // The future below is fulfilled only by a pool thread, possibly this one.
    if (onPoolThread) {
        m_log.write(QStringLiteral("a database operation waited for the pool from one of its own threads; refused"));
        return DbResult::failure(cantConnectText());
    }
    std::promise<DbResult> done;
    std::future<DbResult> result = done.get_future();
    post(op, access, [&done](const DbResult &outcome) { done.set_value(outcome); });
    return result.get();
}

void DbPool::post(DbOperation op, DbAccess access, Completion done)
{
    bool queued = false;
    bool runnable = false;
    {
        std::lock_guard lock(m_mutex);
        queued = !m_stopping;
        if (queued) {
            // A write behind a running one on a single-writer engine waits for its end, which
            // wakes a thread then; waking one now would only put it back to sleep.
            runnable = access == DbAccess::Read || mayWrite();
            m_queue.push_back(std::make_unique<Job>(Job{std::move(op), access, std::move(done)}));
        }
    }
    if (!queued) {
        done(DbResult::failure(cantConnectText()));
        return;
    }
    if (runnable)
        m_wake.notify_one();
}

bool DbPool::mayWrite() const
{
    // With no dialect, or with one that allows several writers, writes never wait for each other.
    return m_writing == 0 || !m_dialect || !m_dialect->hasSingleWriter();
}

std::vector<std::unique_ptr<DbPool::Job>> DbPool::takeNext()
{
    const auto isWrite = [](const std::unique_ptr<Job> &job) { return job->access == DbAccess::Write; };
    std::vector<std::unique_ptr<Job>> jobs;
    // A write batch is running on a single-writer engine: the first queued read may still run, and
    // writes stay queued.
    if (!mayWrite()) {
        const auto read = std::find_if_not(m_queue.begin(), m_queue.end(), isWrite);
        if (read == m_queue.end())
            return {};
        jobs.push_back(std::move(*read));
        m_queue.erase(read);
        return jobs;
    }
    jobs.push_back(std::move(m_queue.front()));
    m_queue.pop_front();
    if (!isWrite(jobs.front()))
        return jobs;
    // The first job is a write: every queued write joins it in order, and the reads stay queued in
    // their order. For example, queue W1 R1 W2 R2 yields W1 W2 and leaves R1 R2.
    const auto reads = std::stable_partition(m_queue.begin(), m_queue.end(), isWrite);
    std::move(m_queue.begin(), reads, std::back_inserter(jobs));
    m_queue.erase(m_queue.begin(), reads);
    ++m_writing;
    return jobs;
}

void DbPool::work()
{
    onPoolThread = true;
    DbConnection connection(m_config, m_dialect, m_log);
    unsigned round = 0;
    for (;;) {
        std::vector<std::unique_ptr<Job>> jobs;
        bool reopen = false;
        {
            std::unique_lock lock(m_mutex);
            // The predicate also takes the jobs, so checking and taking happen within one hold of
            // the lock.
            m_wake.wait(lock, [&] {
                reopen = round != m_reopenRound;
                if (!reopen && !m_queue.empty())
                    jobs = takeNext();
                return reopen || !jobs.empty() || (m_stopping && m_queue.empty());
            });
            round = m_reopenRound;
            if (!reopen && jobs.empty())
                return;
        }
        if (reopen) {
            // The next job's ensureOpen then opens a new connection, which can write once the
            // database can be written.
            connection.close();
            continue;
        }
        const std::vector<DbResult> results = runJobs(connection, jobs);
        if (jobs.front()->access == DbAccess::Write) {
            std::optional<WriteEpisode> episode;
            {
                std::lock_guard lock(m_mutex);
                --m_writing;
                episode = noteWriteOutcome(connection, results);
            }
            // Writes held back by this one need one thread; this one goes on to the work that
            // follows its writes. A read-only database sends every thread to reopen its connection.
            if (connection.foundReadOnly())
                m_wake.notify_all();
            else
                m_wake.notify_one();
            if (episode) {
                m_log.write(episode->line);
                if (m_onWrites)
                    m_onWrites(episode->failing, episode->line);
            }
        }
        // Completions run last, after the lock is released and the other threads are woken.
        for (size_t i = 0; i < jobs.size(); ++i)
            complete(*jobs[i], results[i]);
    }
}

void DbPool::complete(Job &job, const DbResult &result) const
{
    try {
        job.done(result);
    } catch (const std::exception &error) {
        m_log.write(QStringLiteral("work after a database operation failed: ") + QString::fromUtf8(error.what()));
    }
}

std::optional<DbPool::WriteEpisode> DbPool::noteWriteOutcome(const DbConnection &connection,
                                                             const std::vector<DbResult> &results)
{
    const auto failed = std::find_if(results.begin(), results.end(), [](const DbResult &r) { return !r.ok; });
    // Every result of the batch counts as a failed write; only the first read-only failure is
    // reported until writes work again.
    if (connection.foundReadOnly()) {
        ++m_reopenRound;
        m_failedWrites += int(results.size());
        if (std::exchange(m_readOnlyReported, true))
            return std::nullopt;
        return WriteEpisode{true, QStringLiteral("writes failed: the database can only be read; the connections are "
                                                 "opened again so that writes resume once it can be written")};
    }
    // Any success ends an episode: the count is reset and reported once, so after 3 failed writes
    // the line is "writes work again after 3 failed".
    if (failed == results.end() || std::any_of(results.begin(), results.end(), [](const DbResult &r) { return r.ok; })) {
        m_readOnlyReported = false;
        const int before = std::exchange(m_failedWrites, 0);
        if (before == 0)
            return std::nullopt;
        return WriteEpisode{false, QStringLiteral("writes work again after %1 failed").arg(before)};
    }
    // A whole batch failed without a read-only database: a full disk, a broken file. What did
    // not go in is lost, so the first failure of an episode says why.
    if (m_failedWrites++ > 0)
        return std::nullopt;
    return WriteEpisode{true, QStringLiteral("writes failed: ") + failed->error
                                  + QStringLiteral(" (further failures are not logged until a write works again)")};
}

std::vector<DbResult> DbPool::runJobs(DbConnection &connection, const std::vector<std::unique_ptr<Job>> &jobs)
{
    QString error;
    // ensureOpen tests a connection that sat idle or failed last, so a dead one is mostly found
    // before the jobs run.
    if (!connection.ensureOpen(&error))
        return lost(error, jobs.size());
    std::vector<DbResult> results;
    if (jobs.front()->access != DbAccess::Write) {
        results = {connection.run(jobs.front()->op, m_keys)};
    } else {
        std::vector<const DbOperation *> ops;
        for (const std::unique_ptr<Job> &job : jobs)
            ops.push_back(&job->op);
        results = connection.runWrites(ops, m_keys);
    }
    // A failure may mean that the database went away since the connection was last tested.
    const bool failed = std::any_of(results.begin(), results.end(), [](const DbResult &r) { return !r.ok; });
    // When the connection still works after the failure, the results stand as the operations' own;
    // when it does not, every job gets the can't-connect failure.
    if (failed && !connection.ensureOpen(&error))
        return lost(error, jobs.size());
    return results;
}

std::vector<DbResult> DbPool::lost(const QString &error, size_t jobCount)
{
    m_log.write(QStringLiteral("cannot open a working database connection: ") + error);
    // The stop request goes out before the waiting clients learn of the failure.
    if (m_onLost)
        m_onLost(error);
    return std::vector<DbResult>(jobCount, DbResult::failure(cantConnectText()));
}
