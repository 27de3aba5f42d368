/*
 * Checks that a ServerDatabase configured with two database threads serves sixteen concurrent
 * client threads through no more than two sessions on the engine. Each client runs five
 * operations, and each operation asks the engine how many client sessions are attached to the
 * current database. The largest count seen must lie between 1 and 2, and no operation may fail.
 */
#include "dbfixture.h"

#include <serverdatabase.h>

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class PoolTest : public DbTest
{};

// Many client threads share the pool's few sessions instead of opening one each.
TEST_P(PoolTest, ManyClientThreadsUseAtMostThePoolsSessions)
{
    // One counting query per engine, looked up with at(), so the suite must only be instantiated
    // for engines listed here.
    const std::map<TestEngine, QString> sessionCount = {
        // Client sessions only: an autovacuum worker visiting the new database counts otherwise.
        {TestEngine::PostgreSQL, "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                 "AND backend_type = 'client backend'"},
        {TestEngine::MySql, "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = DATABASE()"},
    };
    // Set before the ServerDatabase is built, because the test expects the pool size to be taken
    // from the configuration at construction.
    config().DbThreads = 2;
    ServerDatabase database(config());

    std::mutex mutex;
    // The highest session count any operation observed, shared by all sixteen threads and guarded
    // by mutex.
    int most = 0;
    std::atomic<int> failures{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 16; ++c) {
        clients.emplace_back([&] {
            for (int i = 0; i < 5; ++i) {
                const DbResult result = database.run([&](DbContext &s) {
                    QSqlQuery q = s.exec(sessionCount.at(m_db->engine()));
                    if (!q.next())
                        throw DbError(QStringLiteral("no count"));
                    // Several operations can reach this line at once, so the read-modify-write of
                    // most needs the lock.
                    std::lock_guard lock(mutex);
                    most = std::max(most, q.value(0).toInt());
                });
                // A thrown DbError or a failed query should show up here as result.ok being false
                // rather than escaping the thread.
                failures += result.ok ? 0 : 1;
            }
        });
    }
    for (std::thread &client : clients)
        client.join();
    EXPECT_EQ(failures, 0);
    // The counting session is itself attached while the query runs, so at least one session must
    // be seen.
    EXPECT_GE(most, 1);
    EXPECT_LE(most, 2);
}

// An embedded database has no sessions to count.
INSTANTIATE_TEST_SUITE_P(Engines, PoolTest, ::testing::Values(TestEngine::PostgreSQL, TestEngine::MySql),
                         engineParamName);

} // namespace
