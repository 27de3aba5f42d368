/*
 * Parameterised tests of the organisation administration calls on departments, users, jobs and
 * levels, checking both the database tables and the server's in-memory lists. Each call goes
 * through the fixture's admin object and returns an AdminResult with a status, a message and, on
 * success, the new id. Refusals are checked by snapshotting the tables before a batch of rejected
 * calls and comparing afterwards. Deletions are checked through logged-in clients, which must see
 * a removed user's state become Stop. EmptyOrganisation repeats the fixture setup without the
 * seeded organisation to check where new keys start.
 */
#include "adminfixture.h"

#include "admintexts.h"
#include "passwords.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

using Operation = std::function<AdminResult(OrganisationAdmin &)>;

// Builds a user row whose display name is the upper-cased code. Job, level and send id default to
// 1, and fields not set here, such as boardId, keep UserRow's own defaults.
UserRow newUser(const QString &code, int dept, int job = 1, int level = 1, int send = 1)
{
    UserRow row;
    row.code = code;
    row.name = code.toUpper();
    row.deptId = dept;
    row.jobId = job;
    row.levelId = level;
    row.sendId = send;
    return row;
}

// Adds a table snapshot for the refusal checks and a helper that logs a real client in to watch
// broadcasts.
class AdminOperations : public AdminTest
{
protected:
    // Everything a refused operation must leave as it was.
    QString fingerprint()
    {
        // Appends every column of every row, each followed by '|', with a newline per row. The
        // ORDER BY clauses keep the text stable, so two snapshots differ only when the contents
        // do. TMsg, TPlan and TBoard contribute only their row counts.
        QString all;
        // A failed SQL callback fails the test, but whatever text was collected is still returned.
        EXPECT_TRUE(server->runSql([&](DbContext &db) {
            for (const char *statement :
                 {"SELECT DeptID,PID,DeptName FROM TDept ORDER BY DeptID",
                  "SELECT UserID,DeptID,UserCode,UserName,JobID,LevelID,SendID,BoardID,Psw FROM TUser ORDER BY UserID",
                  "SELECT JOBID,JOBName FROM TJob ORDER BY JOBID",
                  "SELECT LevelID,LevelName FROM TLevel ORDER BY LevelID", "SELECT COUNT(*) FROM TMsg",
                  "SELECT COUNT(*) FROM TPlan", "SELECT COUNT(*) FROM TBoard"}) {
                QSqlQuery query = db.exec(QString::fromLatin1(statement));
                while (query.next()) {
                    for (int i = 0; i < query.record().count(); ++i)
                        all += query.value(i).toString() + u'|';
                    all += u'\n';
                }
            }
        }));
        return all;
    }

    // Opens a new TestClient to the running server and logs in, naming the code in any failure
    // message.
    std::unique_ptr<TestClient> login(const QString &code, const QString &password)
    {
        auto client = std::make_unique<TestClient>();
        EXPECT_TRUE(client->connectTo(server->port()));
        const auto outcome = client->login(TestClient::loginRecord(code, password));
        EXPECT_TRUE(outcome && outcome->result.IsLogin) << code.toStdString();
        // drain(200) clears what arrives around the login, so that later waits see only the
        // reaction to the test's own operation.
        client->drain(200);
        return client;
    }
};
INSTANTIATE_ADMIN_ENGINES(AdminOperations);

// Runs a table of calls that must each be refused with an exact message, then checks that neither
// the tables nor the in-memory user list changed.
TEST_P(AdminOperations, RefusalsChangeNothingAndSayWhy)
{
    // Each case holds a label for failure output, the call to make and the exact expected message.
    // Messages are built from adminText entries plus the offending value; for example, parent 99
    // gives NoSuchDepartment followed by "99".
    const struct {
        const char *what;
        Operation operation;
        QString reason;
    } cases[] = {
        {"department name taken", [](auto &a) { return a.departments.add(QStringLiteral("开发"), 0); },
         text(adminText::DepartmentExists)},
        {"department name empty", [](auto &a) { return a.departments.add(QStringLiteral("  "), 1); },
         text(adminText::NameEmpty)},
        {"parent missing", [](auto &a) { return a.departments.add(QStringLiteral("新"), 99); },
         text(adminText::NoSuchDepartment) + "99"},
        {"rename to own name", [](auto &a) { return a.departments.rename(2, QStringLiteral(" 开发 ")); },
         "开发" + text(adminText::AlreadyExists)},
        {"rename to another's name", [](auto &a) { return a.departments.rename(2, QStringLiteral("销售")); },
         "销售" + text(adminText::AlreadyExists)},
        {"move under descendant", [](auto &a) { return a.departments.move(1, 3); },
         text(adminText::MoveUnderOwnBranch)},
        {"move under itself", [](auto &a) { return a.departments.move(2, 2); }, text(adminText::MoveUnderOwnBranch)},
        {"delete missing department", [](auto &a) { return a.departments.remove(42); },
         text(adminText::NoSuchDepartment) + "42"},
        {"user code taken", [](auto &a) { return a.users.add(newUser(QStringLiteral("dev"), 1), {}); },
         text(adminText::LoginName) + " dev " + text(adminText::AlreadyExists)},
        {"user code empty", [](auto &a) { return a.users.add(newUser(QStringLiteral(" "), 1), {}); },
         text(adminText::CodeAndNameEmpty)},
        {"user department missing", [](auto &a) { return a.users.add(newUser(QStringLiteral("neo"), 99), {}); },
         text(adminText::NoSuchDepartment) + "99"},
        {"user job missing", [](auto &a) { return a.users.add(newUser(QStringLiteral("neo"), 1, 9), {}); },
         text(adminText::NoSuchJob) + "9"},
        {"user level missing", [](auto &a) { return a.users.add(newUser(QStringLiteral("neo"), 1, 1, 7), {}); },
         text(adminText::NoSuchLevel) + "7"},
        {"board right out of range",
         [](auto &a) {
             // A board right of 5 lies outside the accepted range, while every other field of the
             // row is valid.
             UserRow row = newUser(QStringLiteral("neo"), 1);
             row.boardId = 5;
             return a.users.add(row, {});
         },
         text(adminText::BoardOutOfRange)},
        {"edit to a taken code",
         [](auto &a) {
             // Only the code is set; user 2 taking qa, which another user already holds, must be
             // refused.
             UserChanges changes;
             changes.code = QStringLiteral("qa");
             return a.users.edit(2, changes);
         },
         text(adminText::LoginName) + " qa " + text(adminText::AlreadyExists)},
        {"edit missing user", [](auto &a) { return a.users.edit(99, {}); }, text(adminText::NoSuchAccount) + "99"},
        {"move user to missing department", [](auto &a) { return a.users.move(2, 99); },
         text(adminText::NoSuchDepartment) + "99"},
        {"delete missing user", [](auto &a) { return a.users.remove(99); }, text(adminText::NoSuchAccount) + "99"},
        {"job in use", [](auto &a) { return a.jobs.remove(1); }, text(adminText::InUse)},
        {"level in use", [](auto &a) { return a.levels.remove(1); }, text(adminText::InUse)},
        {"job name taken", [](auto &a) { return a.jobs.add(QStringLiteral("经理")); },
         text(adminText::Jobs) + "：经理 " + text(adminText::AlreadyExists)},
        {"job renamed to another's name", [](auto &a) { return a.jobs.rename(2, QStringLiteral("经理")); },
         text(adminText::Jobs) + "：经理" + text(adminText::AlreadyExists)},
        {"level name taken", [](auto &a) { return a.levels.add(QStringLiteral("高级")); },
         text(adminText::Levels) + "：高级 " + text(adminText::AlreadyExists)},
        {"delete missing level", [](auto &a) { return a.levels.remove(9); }, text(adminText::NoSuchLevel) + "9"},
        // Nothing is cut to fit and nothing invisible gets in.
        {"department name over 60 characters", [](auto &a) { return a.departments.add(QString(61, QChar(0x90E8)), 1); },
         text(adminText::TooLong).arg(text(adminText::Name)).arg(60)},
        {"login code over 20 characters", [](auto &a) { return a.users.add(newUser(QString(21, u'c'), 1), {}); },
         text(adminText::TooLong).arg(text(adminText::LoginName)).arg(20)},
        {"tab in a job name", [](auto &a) { return a.jobs.add(QStringLiteral("经\t理")); },
         text(adminText::ControlCharacters).arg(text(adminText::Name))},
        {"line break in a department name", [](auto &a) { return a.departments.rename(2, QStringLiteral("开\n发")); },
         text(adminText::ControlCharacters).arg(text(adminText::Name))},
    };
    // The snapshot is taken once for the whole table, so a case that slipped through shows up only
    // as a difference at the end; the per-case status and message checks are what name it.
    const QString before = fingerprint();
    const QVector<int> usersBefore = usersInMemory();
    for (const auto &c : cases) {
        // The cases share one admin object and run in order. Because each one should be refused,
        // every case sees the same seeded data.
        const AdminResult result = c.operation(*admin);
        EXPECT_EQ(result.status, AdminResult::Status::Refused) << c.what;
        EXPECT_EQ(result.message, c.reason) << c.what;
    }
    EXPECT_EQ(fingerprint(), before);
    EXPECT_EQ(usersInMemory(), usersBefore);
}

// Deleting department 1 must remove its whole subtree, every user in it and the rows tied to those
// users, leaving only department 4 and user 4.
TEST_P(AdminOperations, DepartmentDeleteTakesItsSubtreeUsersAndTheirRecordsInOneGo)
{
    // qa and sales are logged in so the effects of the deletion can be observed. qa is user 3
    // inside the removed branch; sales is user 4 and survives.
    auto qa = login(QStringLiteral("qa"), QStringLiteral("pw3"));
    auto sales = login(QStringLiteral("sales"), QStringLiteral("pw4"));

    // ASSERT stops here on refusal, because every later check assumes the rows are gone.
    ASSERT_TRUE(admin->departments.remove(1));

    // qa, two levels below, was online: his session ended and everybody heard it.
    EXPECT_EQ(nextStateOfUser(*qa, 3), QStringLiteral("Stop"));
    // The surviving client must also hear user 3 stop, which shows the end of the session is
    // broadcast and not only sent to the removed user.
    EXPECT_EQ(nextStateOfUser(*sales, 3), QStringLiteral("Stop"));
    EXPECT_EQ(ids("SELECT DeptID FROM TDept"), QVector<int>{4});
    EXPECT_EQ(ids("SELECT UserID FROM TUser"), QVector<int>{4});
    // Messages addressed to the removed users, board posts from them and their log rows must all
    // be gone, so only user 4's rows remain.
    EXPECT_EQ(ids("SELECT toObj FROM TMsg"), QVector<int>{4});
    EXPECT_EQ(ids("SELECT FromID FROM TBoard"), QVector<int>{4});
    EXPECT_EQ(ids("SELECT UserID FROM TLog"), QVector<int>{4});
    // Every plan had a removed user at one end.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TPlan"), 0);
    EXPECT_EQ(departmentsInMemory(), QVector<int>{4});
    EXPECT_EQ(usersInMemory(), QVector<int>{4});
    // Only sales stays online, so the removal also took qa out of the online count.
    EXPECT_EQ(server->context().users().onlineCount(), 1);
}

TEST_P(AdminOperations, DeletingAnOnlineUserEndsHisSessionFirst)
{
    auto dev = login(QStringLiteral("dev"), QStringLiteral("pw2"));
    auto sales = login(QStringLiteral("sales"), QStringLiteral("pw4"));

    // User 2 is dev; both clients must see user 2 become Stop.
    ASSERT_TRUE(admin->users.remove(2));
    EXPECT_EQ(nextStateOfUser(*dev, 2), QStringLiteral("Stop"));
    EXPECT_EQ(nextStateOfUser(*sales, 2), QStringLiteral("Stop"));

    // The connection stays open but speaks for nobody: a state change from it reaches no one.
    TCBStateChanged change{};
    // The removed user's client announces Busy for its old id 2. The server must not forward it,
    // so sales receives nothing within 500 ms, yet the socket stays open.
    change.ID = 2;
    change.State.set(QStringLiteral("Busy"));
    ASSERT_TRUE(dev->send(skStateChanged, change));
    EXPECT_FALSE(nextStateOfUser(*sales, 2, 500));
    EXPECT_FALSE(dev->isClosed());

    // Rows addressed to user 2 are removed: his row, plans sent to him, messages to him and his
    // log.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TUser WHERE UserID=2"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TPlan WHERE ToID=2"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TMsg WHERE toObj=2"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TLog WHERE UserID=2"), 0);
    // What he sent and wrote stays.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TPlan WHERE FromID=2"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBoard WHERE FromID=2"), 1);
    EXPECT_EQ(usersInMemory(), (QVector<int>{1, 3, 4}));
    EXPECT_EQ(server->context().users().onlineCount(), 1);
}

TEST_P(AdminOperations, UsersAreAddedEditedAndMovedWithHashedPasswords)
{
    // The code is padded with spaces to check trimming; the user goes into department 4 with job 1
    // and level 2.
    UserRow row = newUser(QStringLiteral(" neo "), 4, 1, 2);
    // An empty password is accepted. It is stored as a hash of the empty string, not as empty
    // text, as the checks below show.
    const AdminResult added = admin->users.add(row, QString());
    ASSERT_TRUE(added) << added.message.toStdString();
    // Id 5 follows the four seeded users.
    EXPECT_EQ(added.id, 5);

    // Reads user 5's stored password and, on every call, also checks that BoardID is -1.
    const auto storedPassword = [this] {
        QString stored;
        server->runSql([&](DbContext &db) {
            QSqlQuery query = db.exec(QStringLiteral("SELECT Psw,BoardID FROM TUser WHERE UserID=5"));
            ASSERT_TRUE(query.next());
            stored = query.value(0).toString();
            EXPECT_EQ(query.value(1).toInt(), -1); // announcement right not chosen
        });
        return stored;
    };
    const QString emptyHash = storedPassword();
    EXPECT_TRUE(passwords::isHash(emptyHash));
    EXPECT_TRUE(passwords::verify(QString(), emptyHash).ok);

    // The in-memory entry is built at once. It starts in state Stop because nobody logged in, its
    // ToolTips begins with the job and level names, and it holds no password text.
    const std::optional<Employee> inMemory = server->context().users().byId(5);
    ASSERT_TRUE(inMemory);
    EXPECT_EQ(inMemory->LoginName.text(), QStringLiteral("neo"));
    EXPECT_EQ(inMemory->Sex.text(), QStringLiteral("M"));
    EXPECT_EQ(inMemory->State.text(), QStringLiteral("Stop"));
    EXPECT_TRUE(inMemory->ToolTips.text().startsWith(QStringLiteral("经理/高级")));
    EXPECT_TRUE(inMemory->Password.text().isEmpty());

    UserChanges rename;
    rename.name = QStringLiteral("Neo Two");
    // Editing only the name must leave the stored hash untouched.
    ASSERT_TRUE(admin->users.edit(5, rename));
    EXPECT_EQ(storedPassword(), emptyHash); // no password given: the hash stays
    EXPECT_EQ(server->context().users().byId(5)->Name.text(), QStringLiteral("Neo Two"));

    // After setPassword, the stored value verifies against the new password and a real login with
    // it succeeds.
    ASSERT_TRUE(admin->users.setPassword(5, QStringLiteral("matrix")));
    EXPECT_TRUE(passwords::verify(QStringLiteral("matrix"), storedPassword()).ok);
    auto neo = login(QStringLiteral("neo"), QStringLiteral("matrix"));

    // The move must update both the stored department and BranchID in memory.
    ASSERT_TRUE(admin->users.move(5, 1));
    EXPECT_EQ(count("SELECT DeptID FROM TUser WHERE UserID=5"), 1);
    EXPECT_EQ(server->context().users().byId(5)->BranchID, 1);
    // Changes kept him online.
    EXPECT_NE(server->context().users().byId(5)->State.text(), QStringLiteral("Stop"));
}

TEST_P(AdminOperations, DepartmentsAreAddedRenamedAndMoved)
{
    // The name is padded with spaces to check trimming; the parent is 4, and id 5 follows the four
    // seeded departments.
    const AdminResult added = admin->departments.add(QStringLiteral("  市场部  "), 4);
    ASSERT_TRUE(added);
    EXPECT_EQ(added.id, 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TDept WHERE DeptID=5 AND PID=4 AND DeptName=?", {QStringLiteral("市场部")}),
              1);
    EXPECT_EQ(departmentsInMemory(), (QVector<int>{1, 2, 3, 4, 5}));

    ASSERT_TRUE(admin->departments.rename(5, QStringLiteral("市场")));
    // Department 3 moves to the top (parent 0), and then 4 moves under 3. This is allowed because
    // 4 is not above 3.
    ASSERT_TRUE(admin->departments.move(3, 0));
    ASSERT_TRUE(admin->departments.move(4, 3));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TDept WHERE DeptID=3 AND PID=0"), 1);
    // Checks the in-memory list, since the renames and moves must reach it as well as the table.
    for (const Branch &branch : server->context().departments().all()) {
        if (branch.ID == 5) {
            EXPECT_EQ(branch.Name.text(), QStringLiteral("市场"));
        }
        if (branch.ID == 4) {
            EXPECT_EQ(branch.ParentID, 3);
        }
    }
    // A name as long as the column is stored whole (a longer one is refused, see above).
    const AdminResult longName = admin->departments.add(QString(60, u'部'), 0);
    ASSERT_TRUE(longName) << longName.message.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TDept WHERE DeptName=?", {QString(60, u'部')}), 1);
}

TEST_P(AdminOperations, UnusedJobsAndLevelsAreRenamedAndRemoved)
{
    // Renaming job 1 must refresh user 1's in-memory ToolTips, which begins with the job name.
    ASSERT_TRUE(admin->jobs.rename(1, QStringLiteral("总经理")));
    EXPECT_TRUE(server->context().users().byId(1)->ToolTips.text().startsWith(QStringLiteral("总经理/")));
    ASSERT_TRUE(admin->jobs.rename(2, QStringLiteral("职员"))); // its own name: nothing to refuse
    // Job 3 and level 2 are unused, so removing them succeeds, unlike job 1 and level 1, which
    // were refused above as in use.
    ASSERT_TRUE(admin->jobs.remove(3));
    ASSERT_TRUE(admin->levels.remove(2));
    EXPECT_EQ(ids("SELECT JOBID FROM TJob ORDER BY JOBID"), (QVector<int>{1, 2}));
    // Level 3 is one of the fixed rows every start puts back when it is missing.
    EXPECT_EQ(ids("SELECT LevelID FROM TLevel ORDER BY LevelID"), (QVector<int>{1, 3}));
}

// Same fixture, but setup runs without the seeded organisation.
class EmptyOrganisation : public AdminTest
{
protected:
    void SetUp() override
    {
        // The flag is set before AdminTest::SetUp runs so that setup sees it.
        seedOrganisation = false;
        AdminTest::SetUp();
    }
};
INSTANTIATE_ADMIN_ENGINES(EmptyOrganisation);

// The cases depend on their order: the second department sits under the first, and both users go
// into department 2.
TEST_P(EmptyOrganisation, KeysStartAtOne)
{
    const struct {
        const char *what;
        Operation operation;
        int id;
    } cases[] = {
        {"first department", [](auto &a) { return a.departments.add(QStringLiteral("总部"), 0); }, 1},
        {"second department", [](auto &a) { return a.departments.add(QStringLiteral("开发"), 1); }, 2},
        {"first job", [](auto &a) { return a.jobs.add(QStringLiteral("经理")); }, 1},
        // After the fixed levels 1 to 3 of a new database.
        {"first level", [](auto &a) { return a.levels.add(QStringLiteral("普通")); }, 4},
        {"first user",
         [](auto &a) { return a.users.add(newUser(QStringLiteral("boss"), 2, 1, 1, 0), QStringLiteral("pw")); }, 1},
        {"second user",
         [](auto &a) { return a.users.add(newUser(QStringLiteral("dev"), 2, 0, 0, 0), QStringLiteral("pw")); }, 2},
    };
    for (const auto &c : cases) {
        const AdminResult result = c.operation(*admin);
        EXPECT_TRUE(result) << c.what << ": " << result.message.toStdString();
        EXPECT_EQ(result.id, c.id) << c.what;
    }
    EXPECT_EQ(departmentsInMemory(), (QVector<int>{1, 2}));
    EXPECT_EQ(usersInMemory(), (QVector<int>{1, 2}));
}

} // namespace
