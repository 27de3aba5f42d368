/*
 * Builds a running test server for the core tests. create wires a TestServer to the fixture's own
 * tick counter and fixed settings, seeds a small organisation into its fresh database, then starts
 * it, so the start loads what was seeded. users() is the one list of codes and passwords that
 * seed() writes and loginAs() replays, so the two stay in step. nextStateOf reads a client's
 * stream until a given user's state change arrives and skips all others.
 */
#include "serverfixture.h"

#include "passwords.h"
#include "serverdatabase.h"

#include <QSqlQuery>
#include <QVariant>

// The four users who can log in. seq follows ThePosition in seed(): dave has 1, so his seq is 0,
// then alice (2), bob (3) and carol (4). department matches each user's seeded DeptID.
const QVector<ServerFixture::User> &ServerFixture::users()
{
    // Loaded in ThePosition order: dave, alice, bob, carol.
    static const QVector<User> all = {
        {1, QStringLiteral("alice"), QStringLiteral("Secret-1"), QStringLiteral("Alice 张"), 1, 1},
        {2, QStringLiteral("bob"), QStringLiteral("Secret-2"), QStringLiteral("Bob"), 2, 2},
        {3, QStringLiteral("carol"), QStringLiteral("Secret-3"), QStringLiteral("Carol"), 3, 3},
        {4, QStringLiteral("dave"), QStringLiteral("plain-4"), QStringLiteral("Dave"), 2, 0},
    };
    return all;
}

// Precondition: code must be one of the four codes in users(), because the find_if result is
// dereferenced without a check.
const ServerFixture::User &ServerFixture::user(const QString &code)
{
    return *std::find_if(users().begin(), users().end(), [&](const User &u) { return u.code == code; });
}

// The fixture is allocated before the server so the ticks callback can capture its address. The
// fixture owns the server, so that pointer outlives every call.
std::unique_ptr<ServerFixture> ServerFixture::create(const Options &options, QString *skipReason)
{
    std::unique_ptr<ServerFixture> fixture(new ServerFixture);
    TestServer::Options serverOptions;
    serverOptions.engine = options.engine;
    serverOptions.languageBase = 20000;
    // The server reads its clock only through this callback, so setTicks and advance move every
    // time the server sees.
    serverOptions.ticks = [f = fixture.get()] { return f->m_ticks.load(); };
    // options is captured by reference, so it must outlive every call of this callback.
    serverOptions.configure = [&options](TServerConfig &config) {
        config.ListPauseMs = options.listPauseMs;
        config.NamePauseMs = options.namePauseMs;
        config.UrlName = QStringLiteral("http://127.0.0.1/tarnly");
        config.FtpIP = QStringLiteral("127.0.0.1");
        // The caller's configure runs last, so it can override any setting made above.
        if (options.configure)
            options.configure(config);
    };
    fixture->m_server = TestServer::create(serverOptions, skipReason);
    // A null server means the engine is not available; the reason comes back through the same
    // skipReason pointer.
    if (!fixture->m_server)
        return nullptr;
    // Seeding comes before start because the start loads users and departments from the tables and
    // completes them.
    fixture->seed();
    QString error;
    // skipReason is written here too, so callers must always pass a non-null pointer.
    if (!fixture->m_server->start(&error)) {
        *skipReason = QStringLiteral("the server did not start: ") + error;
        return nullptr;
    }
    return fixture;
}

// ASSERT_TRUE in a void function returns only from seed; create still goes on to start the server,
// with the test already marked failed.
void ServerFixture::seed()
{
    ASSERT_TRUE(m_server->database().prepareSchema());
    const DbResult seeded = runSql([](DbContext &db) {
        const auto insert = [&db](const QString &statement, const QVariantList &values) { db.exec(statement, values); };
        // Department 9 has isDel 1, which is why the started server lists three departments, not
        // four.
        const QString dept =
            QStringLiteral("INSERT INTO TDept (DeptID,PID,DeptName,OrderNumber,isDel) VALUES (?,?,?,?,?)");
        insert(dept, {1, 0, QStringLiteral("总部"), 1, 0});
        insert(dept, {2, 1, QStringLiteral("Sales"), 2, 0});
        insert(dept, {3, 1, QStringLiteral("Works"), 3, 0});
        insert(dept, {9, 1, QStringLiteral("Closed"), 4, 1});
        insert(QStringLiteral("INSERT INTO TJob (JOBID,JOBName) VALUES (?,?)"), {1, QStringLiteral("Manager")});
        insert(QStringLiteral("INSERT INTO TJob (JOBID,JOBName) VALUES (?,?)"), {2, QStringLiteral("Clerk")});
        // The organisation's own names for the fixed rows (the start adds those still missing).
        insert(QStringLiteral("DELETE FROM TLevel"), {});
        insert(QStringLiteral("DELETE FROM TSend"), {});
        insert(QStringLiteral("INSERT INTO TLevel (LevelID,LevelName) VALUES (?,?)"), {1, QStringLiteral("Dept")});
        insert(QStringLiteral("INSERT INTO TLevel (LevelID,LevelName) VALUES (?,?)"), {3, QStringLiteral("All")});
        insert(QStringLiteral("INSERT INTO TSend (SendID,SendName) VALUES (?,?)"), {3, QStringLiteral("Everybody")});
        insert(QStringLiteral("INSERT INTO TSend (SendID,SendName) VALUES (?,?)"), {1, QStringLiteral("Person")});
        // Twelve values per row, in this column order. carol's Lang is NULL (QVariant()), while
        // the others have 10000, 20000 or 0.
        const QString user =
            QStringLiteral("INSERT INTO TUser (UserID,DeptID,UserName,UserCode,Psw,JobID,LevelID,SendID,BoardID,IsDel,"
                           "ThePosition,Lang) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
        // dave still has a plain-text password from before hashing; the start hashes it.
        insert(user,
               {1, 1, users()[0].name, QStringLiteral("alice"), passwords::hash(users()[0].password), 1, 3, 3, 3, 0, 2,
                10000});
        insert(user,
               {2, 2, users()[1].name, QStringLiteral("bob"), passwords::hash(users()[1].password), 2, 1, 1, 1, 0, 3,
                20000});
        insert(user,
               {3, 3, users()[2].name, QStringLiteral("carol"), passwords::hash(users()[2].password), 2, 9, 3, 1, 0, 4,
                QVariant()});
        insert(user, {4, 2, users()[3].name, QStringLiteral("dave"), users()[3].password, 0, 1, 9, 1, 0, 1, 0});
        // gone has IsDel 1 and is not in users(); the start-up test expects four users, so a
        // deleted row is left out.
        insert(user, {5, 2, QStringLiteral("Gone"), QStringLiteral("gone"), QStringLiteral("x"), 0, 1, 1, 1, 1, 5, 0});
    });
    // The streamed text shows the database error when the batch fails.
    ASSERT_TRUE(seeded) << seeded.error.toStdString();
}

void ServerFixture::settle(TestClient &client)
{
    ASSERT_TRUE(client.send(skLogin, TestClient::loginRecord(QString(), QString(), QString(), 20000, 0)));
    // A timeout fails the test and returns only from settle.
    ASSERT_TRUE(client.waitFor(skLoginResult, kWait));
}

// EXPECT, not ASSERT, so a failed connect still returns the client and the test continues with it.
std::unique_ptr<TestClient> ServerFixture::connect()
{
    auto client = std::make_unique<TestClient>();
    EXPECT_TRUE(client->connectTo(port()));
    return client;
}

std::unique_ptr<TestClient> ServerFixture::loginAs(const QString &code, const QString &state)
{
    auto client = connect();
    // The password comes from users(), so only the four listed codes can log in this way.
    const auto outcome = client->login(TestClient::loginRecord(code, user(code).password, state));
    EXPECT_TRUE(outcome && outcome->result.IsLogin) << code.toStdString();
    // The user's own state broadcast closes the login.
    EXPECT_EQ(nextStateOf(*client, user(code).id), state);
    return client;
}

// Each wait gets the full timeoutMs, so the total time can exceed it while other users' changes
// keep arriving. nullopt means one wait ended with no record.
std::optional<QString> nextStateOf(TestClient &client, int userId, int timeoutMs)
{
    for (;;) {
        const auto change = client.waitForRecord<skStateChanged>(timeoutMs);
        if (!change)
            return std::nullopt;
        if (change->ID == userId)
            return change->State.text();
    }
}
