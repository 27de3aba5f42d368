/*
 * Checks DbContext::nextKey on each engine after prepareSchema. Keys handed out concurrently are
 * unique and without gaps. Each listed table starts from the value after its current maximum. TMsg
 * IDs are assigned by the engine on insert. A name outside the known tables fails the whole
 * operation. Every case opens its own ServerDatabase on the fixture's config.
 */
#include "dbfixture.h"

#include <serverdatabase.h>

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

namespace {

class KeysTest : public DbTest
{};

TEST_P(KeysTest, EightThreadsGetUniqueKeysAscendingFromOne)
{
    ServerDatabase database(config());
    ASSERT_TRUE(database.prepareSchema().ok);

    constexpr int kThreads = 8;
    constexpr int kPerThread = 25;
    std::mutex mutex;
    std::vector<int> keys;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i) {
                int key = 0;
                // nextKey and the insert of that key share one operation.
                const DbResult result = database.run([&](DbContext &s) {
                    key = s.nextKey(QStringLiteral("TPlan"));
                    s.exec(QStringLiteral("insert into TPlan (ID, Title, Status, ToID) values (?, ?, 0, 1)"),
                           {key, QStringLiteral("plan")});
                });
                // An ASSERT inside the thread's lambda returns from that lambda only, but the
                // failure is still recorded for the test.
                ASSERT_TRUE(result.ok) << result.error.toStdString();
                std::lock_guard lock(mutex);
                keys.push_back(key);
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    // 8 threads × 25 keys gives 200 keys. Sorted, they must equal 1 to 200 exactly, so any
    // duplicate or gap fails.
    std::sort(keys.begin(), keys.end());
    std::vector<int> expected(kThreads * kPerThread);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(keys, expected);
}

TEST_P(KeysTest, EveryTableStartsAtOneAndFollowsItsMaximum)
{
    ServerDatabase database(config());
    ASSERT_TRUE(database.prepareSchema().ok);
    const QStringList tables = {"TPlan", "TBoard", "TFiles", "TDept", "TUser", "TJob", "TLevel"};
    for (const QString &table : tables) {
        int first = 0;
        ASSERT_TRUE(database.run([&](DbContext &s) { first = s.nextKey(table); }).ok);
        // A new database holds the fixed levels 1 to 3.
        EXPECT_EQ(first, table == QLatin1String("TLevel") ? 4 : 1) << table.toStdString();
    }
    // A row written by someone else (the maximum is 41) moves the next key past it.
    int next = 0;
    ASSERT_TRUE(database
                    .run([&](DbContext &s) {
                        s.exec(QStringLiteral(
                            "insert into TDept (DeptID, PID, DeptName, OrderNumber, isDel) values (41, 0, 'x', 0, 0)"));
                        // The lower-case name still reaches TDept and its DeptID column, since the
                        // expected 42 follows the row inserted just before.
                        next = s.nextKey(QStringLiteral("tdept"));
                    })
                    .ok);
    EXPECT_EQ(next, 42);
}

TEST_P(KeysTest, MessageKeysComeFromTheEngine)
{
    ServerDatabase database(config());
    ASSERT_TRUE(database.prepareSchema().ok);
    std::vector<int> ids;
    ASSERT_TRUE(database
                    .run([&](DbContext &s) {
                        // No ID column is given, so the engine fills it in. Three inserts into a
                        // fresh table give 1, 2 and 3.
                        for (int i = 0; i < 3; ++i)
                            s.exec(QStringLiteral("Insert into TMsg(toObj,fromObj,SendDate,type,Title,Content,isread) "
                                                  "values(:vtoObj,:vfromObj,:vdt,-1,:vTitle,:vbody,0)"),
                                   {7, QStringLiteral("张三"), s.dialect().dateTimeValue(QDateTime::currentDateTime()),
                                    QStringLiteral("t"), QStringLiteral("b")});
                        QSqlQuery q = s.exec(QStringLiteral("SELECT ID FROM TMsg WHERE toObj=? ORDER BY ID"), {7});
                        while (q.next())
                            ids.push_back(q.value(0).toInt());
                    })
                    .ok);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
}

TEST_P(KeysTest, UnknownTableFailsTheOperation)
{
    ServerDatabase database(config());
    ASSERT_TRUE(database.prepareSchema().ok);
    // The text is no known table name, so nextKey fails, and the whole operation's result is not
    // ok.
    const DbResult result = database.run([](DbContext &s) { s.nextKey(QStringLiteral("TMsg; drop table TUser")); });
    EXPECT_FALSE(result.ok);
}

INSTANTIATE_ON_ENGINES(KeysTest);

} // namespace
