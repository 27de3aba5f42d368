/*
 * Checks how ServerDatabase and ConnectionTest behave when the database cannot be reached. A
 * failed operation returns a fixed message and emits stopRequested. Each ConnectionTest::tick
 * compares reachability with the server's state through the hooks. It stops a running server that
 * has lost its database and starts a stopped one once the database answers. FakeServer records the
 * hook calls as counters and a running flag. The PostgreSQL case is skipped when no private
 * cluster can be made.
 */
#include <connectiontest.h>
#include <privatepgcluster.h>
#include <serverdatabase.h>

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// What the server core does with the stop request and the connection test's hooks.
struct FakeServer {
    bool running = true;
    int starts = 0;
    int stops = 0;
    int lostLines = 0;

    ConnectionTest::Hooks hooks()
    {
        // Both state hooks report the running flag. The start and stop hooks count their calls and
        // set the flag, and the last hook counts lost-database log lines.
        return {
            [this] { return running; },           [this] { return running; }, [this] { ++starts, running = true; },
            [this] { ++stops, running = false; }, [this] { ++lostLines; },
        };
    }
};

DbResult selectOne(ServerDatabase &database)
{
    return database.run([](DbContext &s) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT 1"));
        // Anything other than one row holding 1 throws DbError, which makes run report a failed
        // result.
        if (!q.next() || q.value(0).toInt() != 1)
            throw DbError(QStringLiteral("no row"));
    });
}

TEST(LostDatabase, StopsTheServerAndTheConnectionTestBringsItBack)
{
    QString reason;
    const auto cluster = PrivatePgCluster::create(&reason);
    if (!cluster)
        GTEST_SKIP() << reason.toStdString();
    QTemporaryDir folder;
    ServerDatabase database(cluster->config(folder.path()));
    std::atomic<int> stopRequests{0};
    // A direct connection runs the counter in the emitting thread, so the count is already set
    // when run returns, with no event loop needed.
    QObject::connect(
        &database, &ServerDatabase::stopRequested, &database, [&] { ++stopRequests; }, Qt::DirectConnection);
    FakeServer server;
    ConnectionTest test(database, server.hooks());

    ASSERT_TRUE(selectOne(database).ok);
    test.tick(); // reachable and running: nothing to do
    EXPECT_EQ(server.starts + server.stops, 0);

    ASSERT_TRUE(cluster->stop());
    const DbResult lost = selectOne(database);
    EXPECT_FALSE(lost.ok);
    EXPECT_EQ(lost.error, QStringLiteral("Can't Connect to DataBase Server"));
    EXPECT_EQ(stopRequests, 1);

    test.tick(); // unreachable while running: log line and stop, the timer stays on
    EXPECT_EQ(server.lostLines, 1);
    EXPECT_EQ(server.stops, 1);
    EXPECT_FALSE(server.running);
    test.tick(); // unreachable and stopped: nothing
    EXPECT_EQ(server.stops, 1);
    EXPECT_EQ(server.starts, 0);

    ASSERT_TRUE(cluster->start());
    test.tick();
    EXPECT_EQ(server.starts, 1);
    EXPECT_TRUE(server.running);
    EXPECT_TRUE(selectOne(database).ok);
    // Still 1: reconnecting and the successful select raise no further stop request.
    EXPECT_EQ(stopRequests, 1);
}

TEST(LostDatabase, UnreachableEnginesFailEveryOperation)
{
    QTemporaryDir folder;
    TServerConfig unknown;
    unknown.folder = folder.path();
    // 9 is not a known engine type, so this config has no dialect.
    unknown.DBType = 9;
    TServerConfig missingFolder = unknown;
    missingFolder.DBType = int(DbEngine::SQLite);
    // A relative file path under folders that do not exist, so the SQLite file cannot be opened.
    missingFolder.sqliteFileName = QStringLiteral("no/such/folder/plan.db");

    for (const TServerConfig &config : {unknown, missingFolder}) {
        ServerDatabase database(config);
        std::atomic<int> stopRequests{0};
        QObject::connect(
            &database, &ServerDatabase::stopRequested, &database, [&] { ++stopRequests; }, Qt::DirectConnection);
        bool ran = false;
        const DbResult result = database.run([&](DbContext &) { ran = true; });
        // The operation is not called when the connection fails, and each failing run requests one
        // stop.
        EXPECT_FALSE(ran);
        EXPECT_EQ(result.error, QStringLiteral("Can't Connect to DataBase Server"));
        EXPECT_EQ(stopRequests, 1);
        EXPECT_FALSE(database.testMain().ok);
        EXPECT_FALSE(database.prepareSchema().ok);
    }
}

TEST(LostDatabase, TickRestartsAServerWhoseListenerIsNotActive)
{
    QTemporaryDir folder;
    TServerConfig config;
    config.folder = folder.path();
    config.DBType = int(DbEngine::SQLite);
    ServerDatabase database(config);
    FakeServer server;
    ConnectionTest::Hooks hooks = server.hooks();
    // The database is reachable but the listener reports inactive, so one tick both stops and
    // restarts the server.
    hooks.isListening = [] { return false; };
    ConnectionTest test(database, hooks);
    test.tick();
    EXPECT_EQ(server.stops, 1);
    EXPECT_EQ(server.starts, 1);
}

TEST(ConnectionTestTimer, IntervalInMinutes)
{
    QTemporaryDir folder;
    TServerConfig config;
    config.folder = folder.path();
    config.DBType = int(DbEngine::SQLite);
    ServerDatabase database(config);
    FakeServer server;
    ConnectionTest test(database, server.hooks());
    // The default interval is one minute and the timer starts disabled. Five minutes gives 5 ×
    // 60000 = 300000 ms.
    EXPECT_EQ(test.intervalMs(), 60000);
    EXPECT_FALSE(test.isEnabled());
    test.setIntervalMinutes(5);
    EXPECT_EQ(test.intervalMs(), 300000);
}

} // namespace
