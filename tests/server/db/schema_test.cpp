/*
 * Checks how prepareSchema builds and upgrades the server's schema on each engine the fixture
 * provides. kColumns lists every table and view column the server relies on, and columnsOf and
 * allColumns read back the actual columns through an empty SELECT for comparison. The tests cover
 * a fresh database, a second start on existing data, an upgrade from the old layout that lacks
 * four late columns and has a narrower password column, the fixed rows of the rights tables in two
 * languages, a long password value, and the plan status view's monthly sums.
 */
#include "dbfixture.h"

#include <schema.h>
#include <serverdatabase.h>
#include <sqldialect.h>
#include <texts.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <map>

namespace {

// Every column that the server reads or writes, per table, late columns included.
const std::map<QString, QStringList> kColumns = {
    {"TDept", {"DeptID", "PID", "DeptName", "OrderNumber", "isDel"}},
    {"TUser",
     {"UserID", "DeptID", "UserName", "UserCode", "Psw", "JobID", "LevelID", "SendID", "BoardID", "IsDel",
      "ThePosition", "Lang"}},
    {"TJob", {"JOBID", "JOBName"}},
    {"TLevel", {"LevelID", "LevelName"}},
    {"TSend", {"SendID", "SendName"}},
    {"TPlan", {"ID",     "Title",  "Content",  "TrueFileName", "FileName", "BeginDate", "Status",
               "ToID",   "ToName", "TheYear",  "TheMonth",     "TheDay",   "priority",  "TheCell",
               "length", "FromID", "FromName", "TypeID",       "DoText",   "ReText",    "ReLength"}},
    {"TBoard",
     {"ID", "FromID", "FromName", "WhoName", "CreateDate", "HintDate", "typeid", "Title", "Content", "trueFileName",
      "FileName", "toList"}},
    {"TMsg",
     {"ID", "toObj", "fromObj", "SendDate", "type", "Title", "Content", "truefilename", "filename", "isread", "PlanID",
      "LogID"}},
    {"TFiles",
     {"ID", "FromID", "FromName", "TheDate", "FileTypeID", "Roles", "trueFileName", "CreateFileName", "FileSize",
      "DeptIDs", "DeptNames", "UserIDs", "UserNames", "Remark", "DCount"}},
    {"TLog", {"UserID"}},
    {"VStatus", {"DeptName", "ToName", "ToID", "BeginDate", "NoDo", "Doing", "Done", "Stop", "AllCount"}},
};

// Column names of a table in lower case, as the engine reports them.
QStringList columnsOf(DbContext &s, const QString &table)
{
    // WHERE 1=0 returns no rows but still carries the result's column layout, which is all that is
    // read here.
    QSqlQuery q = s.exec(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(table));
    QStringList names;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        names += record.fieldName(i).toLower();
    return names;
}

class SchemaTest : public DbTest
{
protected:
    // Reads the columns of every table in kColumns in one runMain operation, keyed by the table
    // name as written in kColumns. If any table is missing, the failing statement is expected to
    // end the operation, and the EXPECT reports it.
    std::map<QString, QStringList> allColumns(ServerDatabase &database)
    {
        std::map<QString, QStringList> result;
        EXPECT_TRUE(database
                        .runMain([&](DbContext &s) {
                            for (const auto &[table, expected] : kColumns)
                                result[table] = columnsOf(s, table);
                        })
                        .ok);
        return result;
    }
};

TEST_P(SchemaTest, EmptyDatabaseGetsEveryTableAndColumn)
{
    ServerDatabase database(config());
    const DbResult result = database.prepareSchema();
    ASSERT_TRUE(result.ok) << result.error.toStdString();

    const auto columns = allColumns(database);
    for (const auto &[table, expected] : kColumns) {
        for (const QString &column : expected)
            EXPECT_EQ(columns.at(table).count(column.toLower()), 1)
                << table.toStdString() << "." << column.toStdString();
    }
}

// Data written before a second prepareSchema must survive. A second ServerDatabase on the same
// configuration stands in for a restart, and exactly one row with the original name proves the
// table was neither dropped nor refilled.
TEST_P(SchemaTest, ExistingTablesAreNeverRecreated)
{
    ServerDatabase database(config());
    ASSERT_TRUE(database.prepareSchema().ok);
    ASSERT_TRUE(database
                    .run([](DbContext &s) {
                        s.exec(QStringLiteral(
                            "INSERT INTO TDept (DeptID,PID,DeptName,isDel,OrderNumber) VALUES (1,0,'研发部',0,1)"));
                    })
                    .ok);

    ServerDatabase second(config());
    ASSERT_TRUE(second.prepareSchema().ok);
    int rows = 0;
    ASSERT_TRUE(second
                    .runMain([&](DbContext &s) {
                        QSqlQuery q = s.exec(QStringLiteral("SELECT DeptName FROM TDept"));
                        while (q.next()) {
                            ++rows;
                            EXPECT_EQ(q.value(0).toString(), QStringLiteral("研发部"));
                        }
                    })
                    .ok);
    EXPECT_EQ(rows, 1);
}

TEST_P(SchemaTest, UpgradeAddsTheLateColumnsOnceAndASecondStartChangesNothing)
{
    // A database of the old layout: the late columns are missing.
    ServerDatabase database(config());
    ASSERT_TRUE(database.prepareSchema().ok);
    ASSERT_TRUE(database
                    .runMain([](DbContext &s) {
                        // Drops the four late columns to recreate the old layout, then inserts a
                        // user, so the upgrade has to add Lang to a table that already has rows.
                        for (const char *drop :
                             {"ALTER TABLE TUser DROP COLUMN Lang", "ALTER TABLE TBoard DROP COLUMN toList",
                              "ALTER TABLE TPlan DROP COLUMN length", "ALTER TABLE TPlan DROP COLUMN ReLength"})
                            s.exec(QString::fromLatin1(drop));
                        s.exec(QStringLiteral(
                            "INSERT INTO TUser (UserID,DeptID,UserName,UserCode,Psw) VALUES (1,1,'a','a','x')"));
                    })
                    .ok);
    // The old width, on the engines that enforce it.
    const std::map<TestEngine, QString> narrowPsw = {
        {TestEngine::PostgreSQL, "ALTER TABLE TUser ALTER COLUMN Psw TYPE varchar(20)"},
        {TestEngine::MySql, "ALTER TABLE TUser MODIFY Psw varchar(20)"},
    };
    // SQLite has no entry, because it does not enforce the declared width.
    if (narrowPsw.contains(m_db->engine())) {
        ASSERT_TRUE(database.runMain([&](DbContext &s) { s.exec(narrowPsw.at(m_db->engine())); }).ok);
    }
    const auto before = allColumns(database);
    // Confirms the old layout is really in place before the upgrade runs.
    EXPECT_FALSE(before.at("TUser").contains("lang"));

    ASSERT_TRUE(database.prepareSchema().ok);
    const auto upgraded = allColumns(database);
    for (const auto &[table, column] : std::vector<std::pair<QString, QString>>{
             {"TUser", "lang"}, {"TBoard", "tolist"}, {"TPlan", "length"}, {"TPlan", "relength"}})
        EXPECT_EQ(upgraded.at(table).count(column), 1) << table.toStdString() << "." << column.toStdString();
    // Exactly one new TUser column, Lang; widening Psw must change its type without adding a
    // column.
    EXPECT_EQ(upgraded.at("TUser").size(), before.at("TUser").size() + 1);

    ASSERT_TRUE(database.prepareSchema().ok);
    // A further prepareSchema leaves every table's column list exactly as the first upgrade left
    // it.
    EXPECT_EQ(allColumns(database), upgraded);

    // The upgraded columns take what the services write.
    ASSERT_TRUE(database
                    .run([](DbContext &s) {
                        // These statements reproduce what the services write. Lang receives 20000,
                        // toList a comma-delimited list, and the TPlan update only needs both
                        // columns to exist even if no row has ID 0.
                        s.exec(QStringLiteral("Update tUser set Lang=20000 where UserID=1"));
                        s.exec(QStringLiteral("Insert into TBoard(ID,FromID,typeid,toList) values(1,1,3,?)"),
                               {QStringLiteral(",5,12,")});
                        s.exec(QStringLiteral("Update TPlan set length=3, ReLength=4 where ID=0"));
                        // 120 characters would not fit in the old varchar(20), so this only passes
                        // if the upgrade widened Psw.
                        s.exec(QStringLiteral("Update TUser set Psw=:psw where UserID=1"), {QString(120, u'h')});
                    })
                    .ok);
}

TEST_P(SchemaTest, RightsTablesHoldTheirFixedRowsAndAnUpgradeAddsOnlyTheMissingOnes)
{
    // Formats each row as "id=name" from the first two result columns, in the order given by the
    // statement.
    const auto rows = [](ServerDatabase &database, const char *statement) {
        QStringList found;
        EXPECT_TRUE(database
                        .runMain([&](DbContext &s) {
                            QSqlQuery q = s.exec(QString::fromLatin1(statement));
                            while (q.next())
                                found << q.value(0).toString() + u'=' + q.value(1).toString();
                        })
                        .ok);
        return found;
    };
    ServerDatabase database(config());
    // A fresh database gets every fixed row in the language passed to prepareSchema, which is
    // English here.
    ASSERT_TRUE(database.prepareSchema(texts::English).ok);
    EXPECT_EQ(rows(database, "SELECT SendID,SendName FROM TSend ORDER BY SendID"),
              QStringList({"0=No messages", "1=Own department", "2=Department and below", "3=Everybody"}));
    EXPECT_EQ(rows(database, "SELECT LevelID,LevelName FROM TLevel ORDER BY LevelID"),
              QStringList({"1=Own department", "2=Department and below", "3=Everybody"}));

    // A site's database with a row of its own and some missing: only the missing ones come.
    ASSERT_TRUE(database
                    .runMain([](DbContext &s) {
                        // Leaves TSend with only row 1, renamed to a site's own wording, and
                        // removes TLevel row 2.
                        s.exec(QStringLiteral("DELETE FROM TSend WHERE SendID<>1"));
                        s.exec(QStringLiteral("UPDATE TSend SET SendName='Colleagues' WHERE SendID=1"));
                        s.exec(QStringLiteral("DELETE FROM TLevel WHERE LevelID=2"));
                    })
                    .ok);
    // The upgrade runs in Simplified Chinese. Only the deleted rows come back, in that language,
    // while the surviving rows keep their English or site-chosen names untouched.
    ASSERT_TRUE(database.prepareSchema(texts::SimplifiedChinese).ok);
    EXPECT_EQ(rows(database, "SELECT SendID,SendName FROM TSend ORDER BY SendID"),
              QStringList({"0=不能发送消息", "1=Colleagues", "2=本部门及下级部门", "3=所有人"}));
    EXPECT_EQ(rows(database, "SELECT LevelID,LevelName FROM TLevel ORDER BY LevelID"),
              QStringList({"1=Own department", "2=本部门及下级部门", "3=Everybody"}));
}

TEST_P(SchemaTest, PasswordColumnHoldsAHash)
{
    ServerDatabase database(config());
    ASSERT_TRUE(database.prepareSchema().ok);
    // 200 characters are written and must come back unchanged, so Psw must hold at least that many
    // without truncation.
    const QString longValue(200, u'h');
    QString back;
    ASSERT_TRUE(database
                    .run([&](DbContext &s) {
                        s.exec(QStringLiteral(
                                   "INSERT INTO TUser (UserID,DeptID,UserName,UserCode,Psw) VALUES (1,1,'a','a',:psw)"),
                               {longValue});
                        QSqlQuery q = s.exec(QStringLiteral("SELECT Psw FROM TUser WHERE UserID=1"));
                        ASSERT_TRUE(q.next());
                        back = q.value(0).toString();
                    })
                    .ok);
    EXPECT_EQ(back, longValue);
}

TEST_P(SchemaTest, StatusViewCountsEachPlanOnceByStatus)
{
    ServerDatabase database(config());
    ASSERT_TRUE(database.prepareSchema().ok);
    QVariantList sums;
    ASSERT_TRUE(
        database
            .run([&](DbContext &s) {
                s.exec(QStringLiteral(
                    "INSERT INTO TDept (DeptID,PID,DeptName,isDel,OrderNumber) VALUES (1,0,'销售部',0,1)"));
                s.exec(QStringLiteral(
                    "INSERT INTO TUser (UserID,DeptID,UserName,UserCode,Psw) VALUES (5,1,'李四','lisi','x')"));
                const QDateTime when(QDate(2026, 3, 14), QTime(9, 30));
                // Seven plans for user 5: one with status 0, two with 1, one with 2 and three with
                // 3.
                const int statuses[] = {0, 1, 1, 2, 3, 3, 3};
                int id = 0;
                for (const int status : statuses)
                    s.exec(QStringLiteral(
                               "INSERT INTO TPlan (ID,Title,BeginDate,Status,ToID,ToName) VALUES (?,'t',?,?,5,'lisi')"),
                           {++id, s.dialect().dateTimeValue(when), status});
                // The month summary of the plan service.
                QSqlQuery q =
                    s.exec(QStringLiteral("select sum(NoDo) as SumNoDo,sum(Doing) as SumDoing,sum(Done) as SumDone, "
                                          "sum(stop) as SumStop,Sum(AllCount) as SumAllCount from VStatus where ")
                               + QStringLiteral("? = %1 and ? = %2 and toID=?")
                                     .arg(s.dialect().yearOf("BeginDate"), s.dialect().monthOf("BeginDate")),
                           {2026, 3, 5});
                ASSERT_TRUE(q.next());
                for (int i = 0; i < 5; ++i)
                    sums += q.value(i).toInt();
                // The view must resolve the plans' department through user 5's DeptID 1.
                QSqlQuery dept = s.exec(QStringLiteral("SELECT DISTINCT DeptName FROM VStatus"));
                ASSERT_TRUE(dept.next());
                EXPECT_EQ(dept.value(0).toString(), QStringLiteral("销售部"));
            })
            .ok);
    // The sums follow the status counts above: NoDo 1, Doing 2, Done 1, Stop 3, AllCount 7. A join
    // that repeated plans would push AllCount above 7.
    EXPECT_EQ(sums, (QVariantList{1, 2, 1, 3, 7}));
}

INSTANTIATE_ON_ENGINES(SchemaTest);

} // namespace
