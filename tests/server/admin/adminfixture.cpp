/*
 * Implements the AdminTest fixture. SetUp creates a test server on the engine given as the
 * parameter, with Simplified Chinese texts, and prepares its schema. It then seeds the
 * organisation unless seedOrganisation is false, and only after that starts the server, so the
 * start sees the seeded rows. Last, it builds a LiveOrganisation and an OrganisationAdmin that
 * share one runner on the main database connection. The helper methods read the database through
 * runSql, and read the departments and users the running server holds in memory.
 */
#include "adminfixture.h"

#include "passwords.h"
#include "serverdatabase.h"
#include "texts.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// Writes the organisation drawn in the fixture's header. Departments with PID 0 are roots.
void seed(DbContext &db)
{
    const auto insert = [&db](const char *statement, const QVariantList &values) {
        db.exec(QString::fromLatin1(statement), values);
    };
    const char *dept = "INSERT INTO TDept (DeptID,PID,DeptName,OrderNumber,isDel) VALUES (?,?,?,?,0)";
    insert(dept, {1, 0, QStringLiteral("总部"), 1});
    insert(dept, {2, 1, QStringLiteral("开发"), 2});
    insert(dept, {3, 2, QStringLiteral("测试"), 3});
    insert(dept, {4, 0, QStringLiteral("销售"), 4});
    insert("INSERT INTO TJob (JOBID,JOBName) VALUES (?,?)", {1, QStringLiteral("经理")});
    insert("INSERT INTO TJob (JOBID,JOBName) VALUES (?,?)", {2, QStringLiteral("职员")});
    insert("INSERT INTO TJob (JOBID,JOBName) VALUES (?,?)", {3, QStringLiteral("空闲")});
    // The organisation's own levels 1 and 2 and message right 1 (the start adds the fixed rows still missing).
    insert("DELETE FROM TLevel", {});
    insert("DELETE FROM TSend", {});
    insert("INSERT INTO TLevel (LevelID,LevelName) VALUES (?,?)", {1, QStringLiteral("普通")});
    insert("INSERT INTO TLevel (LevelID,LevelName) VALUES (?,?)", {2, QStringLiteral("高级")});
    insert("INSERT INTO TSend (SendID,SendName) VALUES (?,?)", {1, QStringLiteral("全部")});
    const char *codes[] = {"boss", "dev", "qa", "sales"};
    // Jobs per user: boss 1, dev and qa 2, sales 0. This leaves job 3 with nobody.
    const int jobs[] = {1, 2, 2, 0};
    for (int id = 1; id <= 4; ++id) {
        insert(
            "INSERT INTO TUser (UserID,DeptID,UserName,UserCode,Psw,JobID,LevelID,SendID,BoardID,IsDel,ThePosition,Lang) "
            "VALUES (?,?,?,?,?,?,1,1,1,0,?,20000)",
            {id, id, QString::fromLatin1(codes[id - 1]).toUpper(), QString::fromLatin1(codes[id - 1]),
             passwords::hash(QStringLiteral("pw%1").arg(id)), jobs[id - 1], id});
        // The next user wraps around: id 4 gives 4 % 4 + 1 = 1, and id 1 gives 2.
        const int next = id % 4 + 1;
        insert("INSERT INTO TMsg (toObj,fromObj,type,Title,Content,isread) VALUES (?,'x',-1,'t','c',0)", {id});
        insert("INSERT INTO TBoard (ID,FromID,FromName,typeid,Title) VALUES (?,?,'x',0,'t')", {id, id});
        insert("INSERT INTO TLog (UserID) VALUES (?)", {id});
        // Each plan has the user's own id, goes from that user to the next one, and is stored with
        // Status 0.
        insert("INSERT INTO TPlan (ID,Title,Status,ToID,FromID,priority) VALUES (?,'t',0,?,?,0)", {id, next, id});
    }
}

} // namespace

std::optional<QString> nextStateOfUser(TestClient &client, int userId, int timeoutMs)
{
    // Skips state changes for other users. A wait that yields nothing ends the search with
    // nullopt.
    for (;;) {
        const auto change = client.waitForRecord<skStateChanged>(timeoutMs);
        if (!change)
            return std::nullopt;
        if (change->ID == userId)
            return change->State.text();
    }
}

std::string engineName(const ::testing::TestParamInfo<TestEngine> &info)
{
    return testEngineName(info.param);
}

void AdminTest::SetUp()
{
    TestServer::Options options;
    options.engine = GetParam();
    options.languageBase = texts::SimplifiedChinese;
    QString reason;
    // When the server cannot be created on this engine, the test is skipped with the reason and
    // does not fail.
    server = TestServer::create(options, &reason);
    if (!server)
        GTEST_SKIP() << reason.toStdString();
    ASSERT_TRUE(server->database().prepareSchema());
    if (seedOrganisation) {
        // A derived fixture can set seedOrganisation to false before SetUp to start with an empty
        // organisation.
        ASSERT_TRUE(server->runSql(seed));
    }
    QString error;
    ASSERT_TRUE(server->start(&error)) << error.toStdString();
    // The admin and the live organisation both run their database work through this runner on the
    // server's main connection.
    const AdminScope::Runner runner = [this](const DbOperation &operation) {
        return server->database().runMain(operation);
    };
    // live must exist first, because admin keeps live.get(). The members are declared server,
    // live, admin, so they are destroyed in reverse order and admin goes first.
    live = std::make_unique<LiveOrganisation>(server->context(), runner);
    admin = std::make_unique<OrganisationAdmin>(runner, texts::SimplifiedChinese, live.get());
}

int AdminTest::count(const QString &statement, const QVariantList &values)
{
    int n = -1;
    EXPECT_TRUE(server->runSql([&](DbContext &db) {
        QSqlQuery query = db.exec(statement, values);
        // Gives -1 when the query returns no row, so that case differs from a real count of 0.
        n = query.next() ? query.value(0).toInt() : -1;
    }));
    return n;
}

QVector<int> AdminTest::ids(const QString &statement)
{
    QVector<int> found;
    EXPECT_TRUE(server->runSql([&](DbContext &db) {
        QSqlQuery query = db.exec(statement);
        while (query.next())
            found.append(query.value(0).toInt());
    }));
    return found;
}

QString AdminTest::text(int n) const
{
    // Uses Simplified Chinese, the same language base the server was started with.
    return texts::text(texts::SimplifiedChinese, n);
}

QVector<int> AdminTest::departmentsInMemory() const
{
    QVector<int> found;
    for (const Branch &branch : server->context().departments().all())
        found.append(branch.ID);
    // Sorted, so comparisons do not depend on the order memory holds the rows in.
    std::sort(found.begin(), found.end());
    return found;
}

QVector<int> AdminTest::usersInMemory() const
{
    QVector<int> found;
    // Copies the whole range, from index 0 to the current size.
    for (const Employee &user : server->context().users().copyRange(0, server->context().users().size()))
        found.append(user.ID);
    std::sort(found.begin(), found.end());
    return found;
}
