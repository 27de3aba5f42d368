#include "schemadbtest.h"

#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace {

const QString kInsert = QStringLiteral("Insert into TBoard(ID,FromID,typeid) values(?,?,0)");
const QString kFromOf = QStringLiteral("SELECT FromID FROM TBoard WHERE ID=?");

class StatementReuseTest : public SchemaDbTest
{
protected:
    DbResult insert(int id, int from)
    {
        return m_database->run([&](DbContext &s) { s.exec(kInsert, {id, from}); }, DbAccess::Write);
    }

    int fromOf(ServerDatabase &database, int id)
    {
        int from = -1;
        EXPECT_TRUE(database
                        .run([&](DbContext &s) {
                            QSqlQuery q = s.exec(kFromOf, {id});
                            from = q.next() ? q.value(0).toInt() : 0;
                        })
                        .ok);
        return from;
    }
};

// A statement kept from one operation serves the next ones with their own values, also after
// an operation in which it failed, and when one operation runs it several times.
TEST_P(StatementReuseTest, KeptStatementsRunWithEachOperationsValues)
{
    for (int id = 1; id <= 3; ++id)
        ASSERT_TRUE(insert(id, 10 * id).ok);
    EXPECT_FALSE(insert(2, 99).ok); // the key is taken
    ASSERT_TRUE(m_database
                    ->run(
                        [&](DbContext &s) {
                            for (int id = 4; id <= 6; ++id)
                                s.exec(kInsert, {id, 10 * id});
                        },
                        DbAccess::Write)
                    .ok);
    ASSERT_TRUE(insert(7, 70).ok);
    for (int id = 1; id <= 7; ++id)
        EXPECT_EQ(fromOf(*m_database, id), 10 * id) << id;
    EXPECT_EQ(fromOf(*m_database, 8), 0);
}

// Rows of a statement still being read stay its own when the same text runs again meanwhile.
// (The PostgreSQL driver reads one result at a time, so no operation does this there.)
TEST_P(StatementReuseTest, AStatementRunAgainWhileItsRowsAreReadGetsAQueryOfItsOwn)
{
    if (m_db->engine() == TestEngine::PostgreSQL)
        GTEST_SKIP() << "one result at a time on this engine";
    for (int id = 1; id <= 3; ++id)
        ASSERT_TRUE(insert(id, 10 * id).ok);
    QList<int> seen;
    ASSERT_TRUE(m_database
                    ->run([&](DbContext &s) {
                        const QString from = QStringLiteral("SELECT ID FROM TBoard WHERE ID>=? ORDER BY ID");
                        QSqlQuery outer = s.exec(from, {1});
                        while (outer.next()) {
                            QSqlQuery inner = s.exec(from, {outer.value(0).toInt()});
                            int rows = 0;
                            while (inner.next())
                                ++rows;
                            seen << outer.value(0).toInt() << rows;
                        }
                    })
                    .ok);
    EXPECT_EQ(seen, (QList<int>{1, 3, 2, 2, 3, 1}));
}

INSTANTIATE_ON_ENGINES(StatementReuseTest);

class ServerStatementsTest : public StatementReuseTest
{
protected:
    int preparedOnServer(ServerDatabase &database, const QString &statement)
    {
        int count = -1;
        EXPECT_TRUE(database
                        .run([&](DbContext &s) {
                            QSqlQuery q = s.exec(QStringLiteral("SELECT count(*) FROM pg_prepared_statements "
                                                                "WHERE strpos(statement, ?) > 0"),
                                                 {statement});
                            count = q.next() ? q.value(0).toInt() : -1;
                        })
                        .ok);
        return count;
    }
};

// The connection prepares a statement once for all operations, and keeps only a bounded number
// of the many texts that search conditions produce.
TEST_P(ServerStatementsTest, AStatementIsPreparedOnceAndTheKeptOnesStayFew)
{
    config().DbThreads = 1;
    ServerDatabase database(config());
    for (int n = 0; n < 300; ++n)
        ASSERT_TRUE(database.run([&](DbContext &s) { s.exec(QStringLiteral("SELECT %1 + ?").arg(n), {n}); }).ok);
    for (int id = 1; id <= 20; ++id)
        ASSERT_TRUE(database.run([&](DbContext &s) { s.exec(kInsert, {id, id}); }, DbAccess::Write).ok);
    EXPECT_EQ(preparedOnServer(database, QStringLiteral("Insert into TBoard")), 1);
    EXPECT_LE(preparedOnServer(database, QStringLiteral(" + ")), 64);
}

// A connection the database dropped is opened again without stopping the server, and the
// statements it had prepared are prepared anew.
TEST_P(ServerStatementsTest, ADroppedConnectionIsOpenedAgainWithoutAStop)
{
    config().DbThreads = 1;
    ServerDatabase database(config());
    std::atomic<int> stops{0};
    QObject::connect(
        &database, &ServerDatabase::stopRequested, &database, [&] { ++stops; }, Qt::DirectConnection);
    ASSERT_TRUE(database.run([&](DbContext &s) { s.exec(kInsert, {1, 10}); }, DbAccess::Write).ok);
    int backend = 0;
    ASSERT_TRUE(database
                    .run([&](DbContext &s) {
                        QSqlQuery q = s.exec(QStringLiteral("SELECT pg_backend_pid()"));
                        backend = q.next() ? q.value(0).toInt() : 0;
                    })
                    .ok);
    ASSERT_TRUE(m_database
                    ->runMain([&](DbContext &s) {
                        s.exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {backend});
                    })
                    .ok);

    database.run([&](DbContext &s) { s.exec(kFromOf, {1}); }); // may be the one that finds it gone
    EXPECT_EQ(fromOf(database, 1), 10);
    EXPECT_TRUE(database.run([&](DbContext &s) { s.exec(kInsert, {2, 20}); }, DbAccess::Write).ok);
    EXPECT_EQ(fromOf(database, 2), 20);
    EXPECT_EQ(stops, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerStatementsTest, ::testing::Values(TestEngine::PostgreSQL), engineParamName);

} // namespace
