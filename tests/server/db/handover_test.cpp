#include "schemadbtest.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Operations handed over without waiting, with the work that follows each on the pool's thread.
class HandOverTest : public SchemaDbTest
{
protected:
    // One database thread: a pool thread waiting for its own pool would wait for ever.
    std::unique_ptr<ServerDatabase> singleThreadDatabase()
    {
        config().DbThreads = 1;
        auto database = std::make_unique<ServerDatabase>(config());
        database->setLogSink([this](const QString &line) {
            std::lock_guard lock(m_linesLock);
            m_lines.append(line);
        });
        return database;
    }

    bool logged(const QString &part)
    {
        std::lock_guard lock(m_linesLock);
        return m_lines.join(u'\n').contains(part);
    }

private:
    std::mutex m_linesLock;
    QStringList m_lines;
};

// The work after a write runs on the database thread once the write is committed; it may hand
// further work over, but waiting for the pool there is refused and logged instead of hanging.
TEST_P(HandOverTest, WorkAfterAWriteFollowsItsCommitAndNeverWaitsForThePool)
{
    auto database = singleThreadDatabase();
    const std::thread::id testThread = std::this_thread::get_id();
    std::atomic<bool> onPoolThread{false};
    std::atomic<bool> nestedWaitRefused{false};
    std::promise<int> rowsSeen;
    database->post([](DbContext &s) { s.exec(QStringLiteral("Insert into TBoard(ID,FromID,typeid) values(1,1,0)")); },
                   DbAccess::Write,
                   [&](const DbResult &written) {
                       onPoolThread = std::this_thread::get_id() != testThread;
                       nestedWaitRefused = !database->run([](DbContext &) {}).ok;
                       const auto rows = std::make_shared<int>(-1);
                       database->post(
                           [rows](DbContext &s) {
                               QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM TBoard"));
                               *rows = q.next() ? q.value(0).toInt() : -1;
                           },
                           DbAccess::Read,
                           [&rowsSeen, rows, written](const DbResult &read) {
                               rowsSeen.set_value(written.ok && read.ok ? *rows : -1);
                           });
                   });
    std::future<int> seen = rowsSeen.get_future();
    ASSERT_EQ(seen.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(seen.get(), 1);
    EXPECT_TRUE(onPoolThread);
    EXPECT_TRUE(nestedWaitRefused);
    EXPECT_TRUE(logged(QStringLiteral("waited for the pool from one of its own threads")));
}

// Work that throws is logged; the thread goes on serving.
TEST_P(HandOverTest, WorkThatThrowsIsLoggedAndThePoolGoesOn)
{
    auto database = singleThreadDatabase();
    database->post([](DbContext &) {}, DbAccess::Write,
                   [](const DbResult &) { throw std::runtime_error("no place to send it"); });
    EXPECT_TRUE(database->run([](DbContext &) {}).ok);
    EXPECT_TRUE(logged(QStringLiteral("work after a database operation failed: no place to send it")));
}

INSTANTIATE_ON_ENGINES(HandOverTest);

} // namespace
