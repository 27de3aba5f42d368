/*
 * Checks how DbTransaction behaves inside operations run on a database whose schema SchemaDbTest
 * has already prepared. The tests cover an operation that fails before its commit, four threads
 * repeatedly replacing their own announcement row, and eight threads mixing good and failing
 * writes under DbAccess::Write. In that last case each caller must get its own outcome and only
 * the good rows may remain. boardRows counts TBoard rows afterwards through an ordinary run.
 */
#include "schemadbtest.h"

#include <dbtransaction.h>

#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class TransactionTest : public SchemaDbTest
{
protected:
    int boardRows()
    {
        // Stays -1 when the count query yields no row, so a broken read cannot pass for an
        // expected count.
        int rows = -1;
        EXPECT_TRUE(m_database
                        ->run([&](DbContext &s) {
                            QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM TBoard"));
                            rows = q.next() ? q.value(0).toInt() : -1;
                        })
                        .ok);
        return rows;
    }
};

TEST_P(TransactionTest, AFailedOperationLeavesNothingBehind)
{
    const DbResult result = m_database->run([](DbContext &s) {
        // The operation is expected to end at the duplicate insert, so commit is never reached and
        // the first insert must be undone as well.
        DbTransaction transaction(s);
        s.exec(QStringLiteral("Insert into TBoard(ID,FromID,typeid) values(1,1,0)"));
        s.exec(QStringLiteral("Insert into TBoard(ID,FromID,typeid) values(1,1,0)")); // same key: fails
        transaction.commit();
    });
    EXPECT_FALSE(result.ok);
    // Zero rows means the first, valid insert did not survive the failed operation.
    EXPECT_EQ(boardRows(), 0);
}

// Replacing an announcement (delete, then insert) from several threads at once.
TEST_P(TransactionTest, ConcurrentReplacementsAllSucceed)
{
    std::vector<std::thread> writers;
    std::atomic<int> failures{0};
    for (int w = 0; w < 4; ++w) {
        // Each writer owns ID w+1, so writers never collide on a key; they only contend for the
        // table.
        writers.emplace_back([&, w] {
            for (int i = 0; i < 10; ++i) {
                const DbResult result = m_database->run([&](DbContext &s) {
                    DbTransaction transaction(s);
                    // Reads before writing, inside the same transaction, as the replacement does.
                    s.exec(QStringLiteral("SELECT COUNT(*) FROM TBoard WHERE ID=?"), {w + 1}).next();
                    s.exec(QStringLiteral("Delete from TBoard where ID=?"), {w + 1});
                    s.exec(QStringLiteral("Insert into TBoard(ID,FromID,typeid,Title) values(?,1,0,?)"),
                           {w + 1, QString::number(i)});
                    transaction.commit();
                });
                failures += result.ok ? 0 : 1;
            }
        });
    }
    for (std::thread &writer : writers)
        writer.join();
    EXPECT_EQ(failures, 0);
    // Each of the four writers ends with exactly one row for its ID, however the forty
    // replacements interleaved.
    EXPECT_EQ(boardRows(), 4);
}

// Writes that wait together share one commit; one that fails is undone alone, also when it
// opened a transaction of its own, and every caller hears its own outcome.
TEST_P(TransactionTest, WritesCommittedTogetherFailAlone)
{
    constexpr int kWriters = 8;
    constexpr int kWrites = 12;
    std::vector<std::thread> writers;
    std::atomic<int> wrongOutcomes{0};
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < kWrites; ++i) {
                // IDs never repeat across writers: writer 0 uses 1 to 12 and writer 1 uses 13 to
                // 24.
                const int id = w * kWrites + i + 1;
                // i of 0, 3, 6 and 9 fail, which is 4 of each writer's 12 writes.
                const bool failing = i % 3 == 0;
                const DbResult result = m_database->run(
                    [&](DbContext &s) {
                        DbTransaction transaction(s);
                        s.exec(QStringLiteral("Insert into TBoard(ID,FromID,typeid) values(?,1,0)"), {id});
                        if (failing) // the same key again
                            s.exec(QStringLiteral("Insert into TBoard(ID,FromID,typeid) values(?,1,0)"), {id});
                        transaction.commit();
                    },
                    DbAccess::Write);
                // An ok result on a failing write, or a failed result on a good one, counts as
                // wrong.
                wrongOutcomes += result.ok == failing ? 1 : 0;
            }
        });
    }
    for (std::thread &writer : writers)
        writer.join();
    EXPECT_EQ(wrongOutcomes, 0);
    // 8 writers times (12 - 4) good writes gives 64 rows.
    EXPECT_EQ(boardRows(), kWriters * (kWrites - kWrites / 3));
    int failedKept = -1;
    EXPECT_TRUE(m_database
                    ->run([&](DbContext &s) {
                        // Because id - 1 = w*12 + i and 12 is divisible by 3, (ID - 1) % 3 = 0
                        // exactly when i % 3 = 0, so this counts rows from failing writes that
                        // wrongly remained.
                        QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM TBoard WHERE (ID - 1) % 3 = 0"));
                        failedKept = q.next() ? q.value(0).toInt() : -1;
                    })
                    .ok);
    EXPECT_EQ(failedKept, 0);
}

INSTANTIATE_ON_ENGINES(TransactionTest);

} // namespace
