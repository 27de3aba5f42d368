/*
 * Seeds a SQLite source with rows that the engines store differently, then migrates it into a
 * PostgreSQL or MySQL target. The first test compares every table row for row through an
 * independent reader. It also checks that keys the database draws continue after the copied ones,
 * and that a second migration into the now filled target is refused. The second test shows that a
 * single extra row in a rights table of an otherwise empty target is enough to be refused.
 */
#include "databasemigration.h"
#include "sitetexts.h"

#include "dbcontext.h"
#include "serverdatabase.h"
#include "testdatabase.h"
#include "texts.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

// An organisation with what the engines store differently: dates, empty and null values,
// Chinese texts, and keys with gaps in the tables whose keys the database draws itself.
void seed(DbContext &db)
{
    const auto insert = [&db](const char *statement, const QVariantList &values) {
        db.exec(QString::fromLatin1(statement), values);
    };
    // The date goes through the dialect so that it is stored in the source engine's own form.
    const QVariant when = db.dialect().dateTimeValue(QDateTime(QDate(2026, 3, 9), QTime(8, 30, 15)));
    insert("INSERT INTO TDept (DeptID,PID,DeptName,OrderNumber,isDel) VALUES (?,?,?,?,0)",
           {1, 0, QStringLiteral("总部"), 1});
    insert("INSERT INTO TDept (DeptID,PID,DeptName,OrderNumber,isDel) VALUES (?,?,?,?,0)",
           {7, 1, QStringLiteral("开发"), 2});
    insert("INSERT INTO TJob (JOBID,JOBName) VALUES (?,?)", {3, QStringLiteral("经理")});
    // The fixed rows under the site's own names, which must replace the target's.
    insert("UPDATE TLevel SET LevelName = ? WHERE LevelID = ?", {QStringLiteral(""), 2});
    insert("UPDATE TSend SET SendName = ? WHERE SendID = ?", {QStringLiteral("全部"), 1});
    for (int id : {1, 2, 5}) {
        insert(
            "INSERT INTO TUser (UserID,DeptID,UserName,UserCode,Psw,JobID,LevelID,SendID,BoardID,IsDel,ThePosition,Lang) "
            "VALUES (?,7,?,?,'$argon2id$x',3,2,1,1,0,?,NULL)",
            {id, QStringLiteral("用户%1").arg(id), QStringLiteral("u%1").arg(id), id});
        insert("INSERT INTO TPlan (ID,Title,Content,BeginDate,Status,ToID,FromID,priority,TheYear,TheMonth,TheDay) "
               "VALUES (?,?,?,?,1,?,1,2,2026,3,9)",
               {id * 10, QStringLiteral("计划 %1").arg(id), QStringLiteral("内容\n第二行 '引号'"), when, id});
        insert("INSERT INTO TBoard (ID,FromID,FromName,typeid,Title,HintDate) VALUES (?,?,'x',0,?,?)",
               {id, id, QStringLiteral("公告"), when});
        insert(
            "INSERT INTO TMsg (toObj,fromObj,SendDate,type,Title,Content,isread) VALUES (?,'u1','2026-03-09 08:30:15',-1,'t',?,0)",
            {id, QStringLiteral("消息%1").arg(id)});
        insert("INSERT INTO TLog (UserID) VALUES (?)", {id});
    }
    // The three messages drew keys 1, 2 and 3, and deleting user 2's message leaves keys 1 and 3
    // with a gap.
    insert("DELETE FROM TMsg WHERE toObj = ?", {2});
    insert("INSERT INTO TCalendarToken (UserID,TokenHash,Created) VALUES (?,?,'2026-03-09 08:30:15')",
           {1, QString(64, u'a')});
    insert(
        "INSERT INTO TFiles (ID,FromID,FromName,TheDate,trueFileName,CreateFileName,FileSize) VALUES (4,1,'u1','2026-03-09 08:30:15',?,'f4.bin',123)",
        {QStringLiteral("报告.xlsx")});
}

// Every row of every table of the source as text, read independently of the migration's own check.
QMap<QString, QStringList> contents(ServerDatabase &database, const QStringList &tables)
{
    QMap<QString, QStringList> rows;
    // Renders each row as sorted "field=value" pairs joined by '|', with field and table names
    // lower-cased. The rows of each table are then sorted, so neither column order, row order nor
    // the case of names can cause a mismatch between engines.
    const DbResult read = database.runMain([&](DbContext &db) {
        for (const QString &table : tables) {
            QSqlQuery query = db.exec(QStringLiteral("SELECT * FROM %1").arg(table));
            while (query.next()) {
                QStringList values;
                const QSqlRecord record = query.record();
                for (int i = 0; i < record.count(); ++i) {
                    const QVariant value = query.value(i);
                    const QString name = record.fieldName(i).toLower();
                    // Nulls become "NULL", so they differ from empty strings. Date-times are
                    // formatted to whole seconds, and every other value uses its text form.
                    QString shown = value.isNull() ? QStringLiteral("NULL")
                        : value.typeId() == QMetaType::QDateTime
                        ? value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                        : value.toString();
                    values.append(name + u'=' + shown);
                }
                values.sort();
                rows[table.toLower()].append(values.join(u'|'));
            }
            rows[table.toLower()].sort();
        }
    });
    EXPECT_TRUE(read) << read.error.toStdString();
    return rows;
}

class DatabaseMigration : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        QString reason;
        // The source is always SQLite, and the target engine is the parameter. A target engine
        // that is not available skips the test.
        source = TestDatabase::create(TestEngine::SQLite, &reason);
        ASSERT_TRUE(source) << reason.toStdString();
        target = TestDatabase::create(GetParam(), &reason);
        if (!target)
            GTEST_SKIP() << reason.toStdString();
        // Only the source gets the schema and the seed, so the target starts empty.
        ServerDatabase database(source->config());
        ASSERT_TRUE(database.prepareSchema());
        const DbResult seeded = database.runMain(seed);
        ASSERT_TRUE(seeded) << seeded.error.toStdString();
    }

    std::unique_ptr<TestDatabase> source;
    std::unique_ptr<TestDatabase> target;
};

TEST_P(DatabaseMigration, CopiesEveryTableRowForRowAndRefusesATargetThatHoldsData)
{
    const databasemigration::Outcome outcome =
        databasemigration::migrate(source->config(), target->config(), texts::English);
    ASSERT_TRUE(outcome.result) << outcome.result.message.toStdString();

    ServerDatabase from(source->config());
    ServerDatabase to(target->config());
    QStringList tables;
    ASSERT_TRUE(from.runMain([&](DbContext &db) { tables = databasemigration::tablesOf(db); }));
    EXPECT_EQ(outcome.tables, tables.size());
    // The seed leaves 19 rows: 2 departments, 1 job, 3 users, 3 plans, 3 announcements, 2
    // messages, 3 logs, 1 token and 1 file.
    EXPECT_EQ(outcome.rows, 26); // the rows seed() leaves and the seven fixed rights rows
    const auto before = contents(from, tables);
    const auto after = contents(to, tables);
    for (const QString &table : tables) {
        // Every table must have rows in the source, so the comparison cannot pass on two empty
        // tables.
        EXPECT_FALSE(before.value(table.toLower()).isEmpty()) << table.toStdString();
        EXPECT_EQ(before.value(table.toLower()), after.value(table.toLower())) << table.toStdString();
    }

    // Keys the database draws itself go on after the copied ones.
    int drawn = 0;
    ASSERT_TRUE(to.runMain([&](DbContext &db) {
        db.exec(
            QStringLiteral("INSERT INTO TMsg (toObj,fromObj,type,Title,Content,isread) VALUES (1,'x',-1,'t','c',0)"));
        QSqlQuery max = db.exec(QStringLiteral("SELECT MAX(ID) FROM TMsg"));
        drawn = max.next() ? max.value(0).toInt() : 0;
    }));
    // The copied message keys are 1 and 3, and the drawn key must be 4. Without carrying the key
    // sequence over, the target could draw 1 again.
    EXPECT_EQ(drawn, 4);

    const databasemigration::Outcome again =
        databasemigration::migrate(source->config(), target->config(), texts::English);
    // The target now holds the copied rows, so the second migration is refused with the
    // TargetNotEmpty text.
    EXPECT_EQ(again.result.status, AdminResult::Status::Refused);
    EXPECT_EQ(again.result.message, texts::text(texts::English, siteText::TargetNotEmpty));
}

TEST_P(DatabaseMigration, RefusesATargetWhoseRightsTablesHoldTheSitesOwnRows)
{
    ServerDatabase to(target->config());
    ASSERT_TRUE(to.prepareSchema());
    ASSERT_TRUE(to.runMain([](DbContext &db) {
        // Level 4 is a row of the site's own in an otherwise freshly prepared target, and that row
        // alone makes the migration refuse.
        db.exec(QStringLiteral("INSERT INTO TLevel (LevelID,LevelName) VALUES (?,?)"), {4, QStringLiteral("x")});
    }));
    const databasemigration::Outcome outcome =
        databasemigration::migrate(source->config(), target->config(), texts::English);
    EXPECT_EQ(outcome.result.status, AdminResult::Status::Refused);
    EXPECT_EQ(outcome.result.message, texts::text(texts::English, siteText::TargetNotEmpty));
}

std::string targetName(const ::testing::TestParamInfo<TestEngine> &info)
{
    return testEngineName(info.param);
}

// Only PostgreSQL and MySQL are targets, because the source is SQLite.
INSTANTIATE_TEST_SUITE_P(Targets, DatabaseMigration, ::testing::Values(TestEngine::PostgreSQL, TestEngine::MySql),
                         targetName);

} // namespace
