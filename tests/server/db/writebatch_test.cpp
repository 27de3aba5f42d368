/*
 * Runs WriteBatch against each database engine the fixture is instantiated on, checking that a
 * batch reports one result per operation, commits the writes that succeed and undoes only the one
 * that fails. insertTitled builds operations that draw a key from DbContext::nextKey and record it
 * in m_keysTaken before inserting, so the tests can check that no key is handed out twice. titles
 * reads back the committed rows in ID order.
 */
#include "schemadbtest.h"

#include <writebatch.h>

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <set>

namespace {

// Two placeholders are bound, the key from nextKey and the title; FromID and typeid are fixed.
const QString kInsert = QStringLiteral("Insert into TBoard(ID,FromID,typeid,Title) values(?,1,0,?)");

class WriteBatchTest : public SchemaDbTest
{
protected:
    // An insert under a fresh key; every key it is handed goes to m_keysTaken.
    DbOperation insertTitled(const QString &title)
    {
        // The operation captures this, so it must not outlive the fixture; the key is recorded
        // before exec, so a key taken by a write that is later rolled back still counts.
        return [this, title](DbContext &db) {
            const int key = db.nextKey(QStringLiteral("TBoard"));
            m_keysTaken.push_back(key);
            db.exec(kInsert, {key, title});
        };
    }

    QStringList titles()
    {
        QStringList found;
        EXPECT_TRUE(m_database
                        ->run([&](DbContext &db) {
                            QSqlQuery row = db.exec(QStringLiteral("SELECT Title FROM TBoard ORDER BY ID"));
                            while (row.next())
                                found += row.value(0).toString();
                        })
                        .ok);
        return found;
    }

    std::vector<int> m_keysTaken;
};

// Wherever the failing write stands in its batch, it fails alone and leaves nothing; the
// others are committed once each, its failure is logged once, and no key goes out twice.
TEST_P(WriteBatchTest, AFailingWriteFailsAloneAndIsLoggedOnce)
{
    constexpr int kWrites = 3;
    // Each pass puts the failing write at a different place, 0 to 2, with a fresh batch, while the
    // table keeps the rows committed by earlier passes.
    for (int failing = 0; failing < kWrites; ++failing) {
        SCOPED_TRACE(failing);
        WriteBatch batch(config());
        std::vector<DbOperation> ops;
        for (int place = 0; place < kWrites; ++place) {
            DbOperation insert = insertTitled(QStringLiteral("%1-%2").arg(failing).arg(place));
            if (place == failing)
                ops.push_back([insert](DbContext &db) {
                    insert(db);
                    failingWrite(db);
                });
            else
                ops.push_back(insert);
        }
        const std::vector<DbResult> results = batch.run(ops);
        ASSERT_EQ(results.size(), size_t(kWrites));
        for (int place = 0; place < kWrites; ++place)
            EXPECT_EQ(results[place].ok, place != failing) << place;
        EXPECT_FALSE(results[failing].error.isEmpty());
        EXPECT_EQ(batch.logged().filter(kFailingStatement).size(), 1) << batch.logged().join(u'\n').toStdString();
    }
    // Titles read failing-place: pass 0 keeps 0-1 and 0-2, pass 1 keeps 1-0 and 1-2, pass 2 keeps
    // 2-0 and 2-1, giving six rows in ID order.
    EXPECT_EQ(titles(), QStringList({"0-1", "0-2", "1-0", "1-2", "2-0", "2-1"}));
    // A key handed out twice, for example to a write run again after a rollback, would make the
    // set smaller than the vector.
    EXPECT_EQ(std::set<int>(m_keysTaken.begin(), m_keysTaken.end()).size(), m_keysTaken.size());
}

TEST_P(WriteBatchTest, WritesThatAllSucceedAreCommittedOnce)
{
    WriteBatch batch(config());
    const std::vector<DbResult> results =
        batch.run({insertTitled(QStringLiteral("a")), insertTitled(QStringLiteral("b"))});
    EXPECT_TRUE(results[0].ok && results[1].ok);
    EXPECT_EQ(m_keysTaken.size(), 2u);
    EXPECT_EQ(titles(), QStringList({"a", "b"}));
    EXPECT_TRUE(batch.logged().isEmpty());
}

INSTANTIATE_ON_ENGINES(WriteBatchTest);

} // namespace
