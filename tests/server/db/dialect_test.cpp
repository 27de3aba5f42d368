#include "schemadbtest.h"

#include <serverdatabase.h>

#include <QSqlQuery>
#include <QVariant>

#include <set>

namespace {

class DialectTest : public SchemaDbTest
{
protected:
    // Runs op and fails the test when the operation fails.
    void run(const DbOperation &op)
    {
        // ASSERT_TRUE in a void helper returns only from this helper. The calling test goes on,
        // but the failure is recorded with the engine's error text.
        const DbResult result = m_database->run(op);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
    }
};

TEST_P(DialectTest, DateTimesComeBackExactToTheSecond)
{
    // The first case carries 678 ms so the check can show that milliseconds are dropped. The
    // second is a leap day at midnight.
    const QDateTime cases[] = {
        QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59, 678)),
        QDateTime(QDate(2024, 2, 29), QTime(0, 0, 0)),
        QDateTime(QDate(1999, 12, 31), QTime(12, 30, 1)),
        QDateTime(QDate(2038, 1, 19), QTime(3, 14, 8)),
    };
    run([&](DbContext &s) {
        // IDs are 1 to 4 in the order of cases, so ORDER BY ID returns the rows in the same order
        // as the loop that checks them.
        int id = 0;
        for (const QDateTime &when : cases)
            s.exec(QStringLiteral("INSERT INTO TPlan (ID,Title,BeginDate,Status,ToID) VALUES (?,'t',:VBeginDate,0,1)"),
                   {++id, s.dialect().dateTimeValue(when)});
        // yearOf and monthOf produce expressions on the column that are placed into the SELECT, so
        // each engine's own date functions are exercised.
        QSqlQuery q = s.exec(QStringLiteral("SELECT BeginDate, %1, %2 FROM TPlan ORDER BY ID")
                                 .arg(s.dialect().yearOf("BeginDate"), s.dialect().monthOf("BeginDate")));
        for (const QDateTime &when : cases) {
            ASSERT_TRUE(q.next());
            const QDateTime back = s.dialect().dateTimeFrom(q.value(0));
            // The expected value is the input with its milliseconds removed. For example,
            // 23:59:59.678 on 2026-02-28 must come back as 23:59:59, not rounded up into the next
            // day.
            EXPECT_EQ(back, when.addMSecs(-when.time().msec())) << when.toString().toStdString();
            EXPECT_EQ(q.value(1).toInt(), when.date().year());
            EXPECT_EQ(q.value(2).toInt(), when.date().month());
        }
    });
}

TEST_P(DialectTest, NowAndWeekAgoAreTheServersLocalTime)
{
    run([&](DbContext &s) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT %1, %2").arg(s.dialect().now(), s.dialect().weekAgo()));
        ASSERT_TRUE(q.next());
        const QDateTime now = s.dialect().dateTimeFrom(q.value(0));
        const QDateTime weekAgo = s.dialect().dateTimeFrom(q.value(1));
        // Allows up to 600 s (ten minutes) between the database clock and the test's clock.
        EXPECT_LT(std::abs(now.secsTo(QDateTime::currentDateTime())), 600);
        // weekAgo is the start of the day seven days before now's date, not now minus 168 hours.
        // At 15:00 on the 10th it is 00:00 on the 3rd.
        EXPECT_EQ(weekAgo, now.date().addDays(-7).startOfDay());
    });
}

TEST_P(DialectTest, AnnouncementsOfTheLastSevenDays)
{
    const QDate today = QDate::currentDate();
    // Row IDs are 1 to 4 in this order. Row 1 is 23:00 eight days ago, one hour before the window
    // opens. Row 2 lies exactly on the boundary and counts because the query uses >=. Row 4 fails
    // HintDate<=now.
    const QDateTime hints[] = {
        today.addDays(-8).startOfDay().addSecs(23 * 3600), // too old
        today.addDays(-7).startOfDay(), // first moment that counts
        today.addDays(-1).startOfDay().addSecs(3600),
        QDateTime::currentDateTime().addDays(2), // not yet due
    };
    std::set<int> shown;
    run([&](DbContext &s) {
        int id = 0;
        for (const QDateTime &hint : hints)
            s.exec(
                QStringLiteral("Insert into TBoard(ID,FromID,CreateDate,HintDate,typeid,Title) values(?,1,?,?,0,'t')"),
                {++id, s.dialect().dateTimeValue(hint), s.dialect().dateTimeValue(hint)});
        QSqlQuery q = s.exec(QStringLiteral("SELECT ID FROM TBoard WHERE typeid=0 and HintDate>=%1 and HintDate<=%2")
                                 .arg(s.dialect().weekAgo(), s.dialect().now()));
        while (q.next())
            shown.insert(q.value(0).toInt());
    });
    EXPECT_EQ(shown, (std::set<int>{2, 3}));
}

// One search text and the IDs it must find, counted from 1 in the order of the titles array.
struct SearchCase {
    const char *text;
    std::set<int> found;
};

TEST_P(DialectTest, SearchTextsMatchLiterally)
{
    // The titles hold LIKE wildcards (% and _), a ! character, a quote, mixed case, brackets and
    // CJK text. An unescaped % would match all eight titles, and an unescaped _ would match every
    // non-empty title.
    const char *titles[] = {"100%", "1000", "a_b", "axb", "x!y", "O'Brien", "Abc", "计划[1]"};
    const SearchCase cases[] = {
        {"%", {1}}, {"_", {3}}, {"!", {5}}, {"'", {6}}, {"aBC", {7}}, {"[1]", {8}}, {"0", {1, 2}}, {"计划", {8}},
    };
    run([&](DbContext &s) {
        int id = 0;
        for (const char *title : titles)
            s.exec(QStringLiteral("INSERT INTO TPlan (ID,Title,Content,Status,ToID) VALUES (?,?,'',0,1)"),
                   {++id, QString::fromUtf8(title)});
        const SqlDialect &d = s.dialect();
        // One placeholder used twice, as the plan query does for title and content.
        const QString sql = QStringLiteral("SELECT ID FROM TPlan WHERE (%1 or %2) ORDER BY ID")
                                .arg(d.containsCondition("Title", ":vText"), d.containsCondition("Content", ":vText"));
        for (const SearchCase &c : cases) {
            QSqlQuery q = s.prepare(sql);
            // containsPattern turns the raw text into the bound value, while containsCondition
            // builds the SQL around the placeholder. The two together decide how wildcards and
            // case are handled.
            q.bindValue(QStringLiteral(":vText"), d.containsPattern(QString::fromUtf8(c.text)));
            s.exec(q);
            std::set<int> found;
            while (q.next())
                found.insert(q.value(0).toInt());
            EXPECT_EQ(found, c.found) << c.text;
        }
    });
}

INSTANTIATE_ON_ENGINES(DialectTest);

// Readers never wait for the writer, and a commit survives a power failure.
TEST(SqliteConnection, RunsInWalModeWithFullSync)
{
    QString reason;
    const auto db = TestDatabase::create(TestEngine::SQLite, &reason);
    ASSERT_TRUE(db) << reason.toStdString();
    ServerDatabase database(db->config());
    QString journal;
    int synchronous = -1;
    ASSERT_TRUE(database
                    .run([&](DbContext &s) {
                        QSqlQuery mode = s.exec(QStringLiteral("PRAGMA journal_mode"));
                        ASSERT_TRUE(mode.next());
                        journal = mode.value(0).toString();
                        QSqlQuery sync = s.exec(QStringLiteral("PRAGMA synchronous"));
                        ASSERT_TRUE(sync.next());
                        synchronous = sync.value(0).toInt();
                    })
                    .ok);
    EXPECT_EQ(journal, QStringLiteral("wal"));
    EXPECT_EQ(synchronous, 2); // FULL
}

TEST(Dialects, EveryEngineHasItsOwnNamesAndNoneForOtherTypes)
{
    const std::pair<int, const char *> labels[] = {
        {0, "Sql Server"}, {1, "ORACLE"}, {2, "MYSQL"}, {3, "Access"}, {4, "SQLite"}, {5, "PostgreSQL"},
    };
    // The numeric DB type equals the engine's enum value, so engine() converted to int must give
    // back the same number.
    for (const auto &[type, label] : labels) {
        const SqlDialect *d = SqlDialect::forEngine(engineFromDbType(type));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->engineLabel(), QString::fromLatin1(label));
        EXPECT_EQ(int(d->engine()), type);
    }
    // 6 and -1 lie outside 0 to 5 and map to no dialect, so forEngine returns nullptr.
    EXPECT_EQ(SqlDialect::forEngine(engineFromDbType(6)), nullptr);
    EXPECT_EQ(SqlDialect::forEngine(engineFromDbType(-1)), nullptr);
}

TEST(Dialects, DatabaseLabels)
{
    TServerConfig c;
    c.sqlServer.DataBase = QStringLiteral("PlanDB");
    c.oracle.UserId = QStringLiteral("scott");
    c.mysqlFileName = QStringLiteral("conf\\mysql.udl");
    c.accessFileName = QStringLiteral("C:\\data\\plan.mdb");
    c.postgreSql.DataBase = QStringLiteral("tarnly");
    // Two engines show only the file name taken from the configured path, without its folder.
    // SQLite gives Tarnly.db even though the config sets no SQLite field.
    const std::pair<DbEngine, const char *> labels[] = {
        {DbEngine::SqlServer, "PlanDB"}, {DbEngine::Oracle, "scott"},     {DbEngine::MySql, "mysql.udl"},
        {DbEngine::Access, "plan.mdb"},  {DbEngine::SQLite, "Tarnly.db"}, {DbEngine::PostgreSQL, "tarnly"},
    };
    for (const auto &[engine, label] : labels)
        EXPECT_EQ(SqlDialect::forEngine(engine)->databaseLabel(c), QString::fromLatin1(label));
}

// Upgrade statements as each old engine expects them.
TEST(Dialects, UpgradeStatementsOfTheOldEngines)
{
    const SqlDialect *sqlServer = SqlDialect::forEngine(DbEngine::SqlServer);
    // The strings are compared exactly, trailing spaces and double spaces included.
    EXPECT_EQ(sqlServer->addLangColumn(), QStringLiteral("alter table tuser add [lang] int "));
    EXPECT_EQ(sqlServer->addToListColumn(), QStringLiteral("alter table TBoard add ToList nvarchar(255) null "));
    EXPECT_EQ(sqlServer->addLengthColumn(), QStringLiteral("alter table TPlan add length int  "));
    EXPECT_EQ(sqlServer->addReLengthColumn(), QStringLiteral("alter table TPlan add Relength int  "));
    const SqlDialect *access = SqlDialect::forEngine(DbEngine::Access);
    EXPECT_EQ(access->addToListColumn(), QStringLiteral("alter table TBoard add ToList Text(255) null "));
    // This dialect gives an empty statement for the length column, while its Relength statement
    // equals the first dialect's.
    EXPECT_TRUE(access->addLengthColumn().isEmpty());
    EXPECT_EQ(access->addReLengthColumn(), QStringLiteral("alter table TPlan add Relength int  "));
}

} // namespace
