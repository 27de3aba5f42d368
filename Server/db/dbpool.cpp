#include "dbpool.h"

#include "dbconnection.h"
#include "dblog.h"

#include <future>

struct DbPool::Job {
    const DbOperation& op;
    std::promise<DbResult> done;
};

DbPool::DbPool(const TServerConfig& config, const SqlDialect* dialect, KeyAllocator& keys, const DbLog& log,
               int threadCount, LostHandler onLost)
    : m_config(config), m_dialect(dialect), m_keys(keys), m_log(log), m_onLost(std::move(onLost))
{
    for (int i = 0; i < std::max(1, threadCount); ++i)
        m_threads.emplace_back([this] { work(); });
}

DbPool::~DbPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

DbResult DbPool::run(const DbOperation& op)
{
    Job job{op, {}};
    std::future<DbResult> result = job.done.get_future();
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return DbResult::failure(cantConnectText());
        m_queue.push_back(&job);
    }
    m_wake.notify_one();
    return result.get();
}

void DbPool::work()
{
    DbConnection connection(m_config, m_dialect, m_log);
    for (;;) {
        Job* job = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            job = m_queue.front();
            m_queue.pop_front();
        }
        QString error;
        if (connection.ensureOpen(&error)) {
            job->done.set_value(connection.run(job->op, m_keys));
            continue;
        }
        m_log.write(QStringLiteral("cannot open a working database connection: ") + error);
        // The stop request goes out before the waiting client learns of the failure.
        if (m_onLost)
            m_onLost(error);
        job->done.set_value(DbResult::failure(cantConnectText()));
    }
}
