/*
 * Checks logins against a server built by ServerFixture and driven through TestClient: the
 * accepted reply with its file-store credentials, the branch and employee lists sent after it, and
 * the broadcast of the new user's state. Refusals for wrong credentials and other versions, a
 * second login replacing the first session, repeated logins on one connection and added login
 * steps are checked with SQLite only, through LoginSqliteTest. LoginTest runs for each engine and
 * is skipped when the fixture cannot be created. Expected users, names and passwords come from the
 * fixture's own user table.
 */
#include "serverfixture.h"

#include "passwords.h"
#include "session.h"
#include "texts.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// server stays null when the engine is unavailable, and SetUp then skips the test.
class LoginTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        QString reason;
        server = ServerFixture::create({GetParam()}, &reason);
        if (!server)
            GTEST_SKIP() << reason.toStdString();
    }

    std::unique_ptr<ServerFixture> server;
};

// Same fixture, instantiated only for SQLite at the end of the file.
class LoginSqliteTest : public LoginTest
{};

// Reads the Psw column straight from the database; empty when the user has no row.
QString storedPassword(ServerFixture &server, int userId)
{
    QString stored;
    server.runSql([&](DbContext &db) {
        QSqlQuery query = db.exec(QStringLiteral("SELECT Psw FROM TUser WHERE UserID=?"), {userId});
        if (query.next())
            stored = query.value(0).toString();
    });
    return stored;
}

TEST_P(LoginTest, AcceptedLoginSendsSettingsOrganisationAndOwnState)
{
    auto client = server->connect();
    const auto outcome = client->login(
        TestClient::loginRecord(QStringLiteral("alice"), QStringLiteral("Secret-1"), QStringLiteral("Busy")));
    ASSERT_TRUE(outcome);
    const TCBLoginResult &result = outcome->result;
    EXPECT_EQ(result.Reserved, 1);
    EXPECT_EQ(result.IsLogin, 1);
    EXPECT_TRUE(result.Result.isEmpty());
    EXPECT_EQ(result.URL.text(), QStringLiteral("http://127.0.0.1/tarnly"));
    // The file store's credentials of this login: the user's code and a token, never the store's
    // own account.
    EXPECT_EQ(result.UserName.text(), QStringLiteral("alice"));
    // A 20-character token rather than any stored password.
    EXPECT_EQ(result.Password.size(), 20);
    EXPECT_NE(result.UserName.text(), server->config().Username);
    EXPECT_NE(result.Password.text(), server->config().Password);
    EXPECT_EQ(result.fptPort, server->config().FtpPort);
    EXPECT_EQ(result.ftpIP.text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(result.ServerFtp, 1);

    // Three branches, numbered 1..3 of Count 3, in ID order.
    ASSERT_EQ(outcome->branches.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(outcome->branches[i].Current, i + 1);
        EXPECT_EQ(outcome->branches[i].Count, 3);
        EXPECT_EQ(outcome->branches[i].BranchData.ID, i + 1);
    }
    EXPECT_EQ(outcome->branches[0].BranchData.Name.text(), QStringLiteral("总部"));
    EXPECT_EQ(outcome->branches[1].BranchData.ParentID, 1);

    // Four employees, each with Current = seq + 1 of 4, where seq is the fixture user's position.
    ASSERT_EQ(outcome->employees.size(), 4);
    for (const TCBSendEmployee &item : outcome->employees) {
        const Employee &employee = item.EmployeeData;
        const ServerFixture::User &expected = ServerFixture::user(employee.LoginName.text());
        EXPECT_EQ(item.Current, expected.seq + 1);
        EXPECT_EQ(item.Count, 4);
        EXPECT_EQ(employee.seq, expected.seq);
        EXPECT_EQ(employee.Name.text(), expected.name);
        // No employee record may carry a password, whether hashed or not.
        EXPECT_TRUE(employee.Password.isEmpty()) << "a password went out for " << expected.code.toStdString();
        EXPECT_EQ(employee.Sex.text(), QStringLiteral("M"));
        EXPECT_EQ(employee.AThread, 0u);
    }
    // Indexes the list by position, which the comments below map to users by seq.
    const auto tips = [&](int seq) { return outcome->employees[seq].EmployeeData.ToolTips.text(); };
    EXPECT_EQ(tips(1), QStringLiteral("Manager/All/Everybody")); // alice
    EXPECT_EQ(tips(2), QStringLiteral("Clerk/Dept/Person")); // bob
    EXPECT_EQ(tips(3), QStringLiteral("Clerk/Everybody")); // carol: no such level
    EXPECT_EQ(tips(0), QStringLiteral("/Dept")); // dave: no job, no such send right
    // alice's own record already shows her online with the state she logged in with.
    EXPECT_EQ(outcome->employees[1].EmployeeData.State.text(), QStringLiteral("Busy"));
    EXPECT_EQ(outcome->employees[1].EmployeeData.IP.text(), QStringLiteral("127.0.0.1"));
    // The server records the port it sees for this client.
    EXPECT_EQ(outcome->employees[1].EmployeeData.Port, client->localPort());
    EXPECT_EQ(outcome->employees[2].EmployeeData.State.text(), QStringLiteral("Stop"));

    // The Busy state is broadcast to the logged-in client as well.
    EXPECT_EQ(nextStateOf(*client, 1), QStringLiteral("Busy"));
}

INSTANTIATE_TEST_SUITE_P(Engines, LoginTest, ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL),
                         [](const auto &info) { return std::string(testEngineName(info.param)); });

TEST_P(LoginSqliteTest, WrongCredentialsAreRefusedWithText395AndClosed)
{
    // The same refusal whether the code is unknown or the password wrong.
    const QVector<QPair<QString, QString>> cases = {
        {QStringLiteral("alice"), QStringLiteral("secret-1")},  {QStringLiteral("alice"), QStringLiteral("Secret-1 ")},
        {QStringLiteral("nobody"), QStringLiteral("Secret-1")}, {QStringLiteral("dave"), QStringLiteral("PLAIN-4")},
        {QStringLiteral("gone"), QStringLiteral("x")},
    };
    // The cases differ from real credentials only by letter case (secret-1, PLAIN-4) or a trailing
    // space, or use other codes; each gets a fresh connection because a refused one is expected to
    // close.
    for (const auto &[code, password] : cases) {
        auto client = server->connect();
        // The fifth argument is the same base given to texts::text below, so the refusal text must
        // follow what the client asked for.
        const auto outcome = client->login(TestClient::loginRecord(code, password, QStringLiteral("Online"), 20000));
        ASSERT_TRUE(outcome) << code.toStdString();
        EXPECT_EQ(outcome->result.IsLogin, 0);
        // Result holds at most 80 characters of the text, hence left(80).
        EXPECT_EQ(outcome->result.Result.text(), texts::text(20000, 395).left(80));
        EXPECT_TRUE(client->waitForClose(kWait)) << code.toStdString() << " / " << password.toStdString();
    }
}

TEST_P(LoginSqliteTest, OtherVersionIsRefusedInTheClientsLanguageAndTheConnectionStays)
{
    auto client = server->connect();
    // Both versions are refused on the same connection, which then logs in with the default
    // version.
    for (const int version : {44, 46}) {
        const auto refused = client->login(TestClient::loginRecord(QStringLiteral("bob"), QStringLiteral("Secret-2"),
                                                                   QStringLiteral("Online"), 20000, version));
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->result.IsLogin, 0);
        EXPECT_EQ(refused->result.Result.text(), texts::text(20000, 393).left(80));
        // Keeps the comparison above from passing with two empty strings.
        EXPECT_FALSE(texts::text(20000, 393).isEmpty());
    }
    const auto accepted = client->login(TestClient::loginRecord(QStringLiteral("bob"), QStringLiteral("Secret-2")));
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->result.IsLogin, 1);
}

TEST_P(LoginSqliteTest, LegacyPlainPasswordIsHashedAtStartAndStillLogsIn)
{
    // At fixture start dave's stored password is already a hash, and it verifies plain-4.
    const QString stored = storedPassword(*server, 4);
    EXPECT_TRUE(passwords::isHash(stored));
    EXPECT_TRUE(passwords::verify(QStringLiteral("plain-4"), stored).ok);
    auto first = server->loginAs(QStringLiteral("dave"));
    // A login leaves the stored hash as it was.
    EXPECT_EQ(storedPassword(*server, 4), stored);
}

TEST_P(LoginSqliteTest, SameUserElsewhereEndsTheFirstSession)
{
    // carol only watches the broadcasts.
    auto carol = server->loginAs(QStringLiteral("carol"));
    auto first = server->loginAs(QStringLiteral("bob"));
    EXPECT_EQ(nextStateOf(*carol, 2), QStringLiteral("Online"));

    auto second = server->connect();
    const auto outcome = second->login(
        TestClient::loginRecord(QStringLiteral("bob"), QStringLiteral("Secret-2"), QStringLiteral("Away"), 10000));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->result.IsLogin, 1);

    const auto notice = first->waitForRecord<skLoginResult>(kWait);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->IsLogin, 0);
    EXPECT_EQ(notice->Result.text(), texts::text(10000, 396).left(80));

    // Order matters: the old session's Stop comes before the new session's Away.
    EXPECT_EQ(nextStateOf(*carol, 2), QStringLiteral("Stop"));
    EXPECT_EQ(nextStateOf(*carol, 2), QStringLiteral("Away"));

    // The first connection stays open but speaks for nobody now.
    TCBStateChanged change{};
    // A state change for user 2 from the old connection, then a keep-alive whose answer shows the
    // connection is open and that both records were handled.
    change.ID = 2;
    change.State.set(QStringLiteral("Hijack"));
    ASSERT_TRUE(first->send(skStateChanged, change));
    ASSERT_TRUE(first->send(skOnlineCheck, TCBOnLineCheck{2}));
    EXPECT_TRUE(first->waitFor(skOnlineCheck, kWait));
    ServerFixture::settle(*first);
    EXPECT_FALSE(first->isClosed());
    // The server still holds the second session's Away state and port.
    EXPECT_EQ(server->context().users().byId(2)->State.text(), QStringLiteral("Away"));
    EXPECT_EQ(server->context().users().byId(2)->Port, second->localPort());
}

TEST_P(LoginSqliteTest, LoginAgainOnTheSameConnectionIsNoSecondLogin)
{
    auto carol = server->loginAs(QStringLiteral("carol"));
    auto bob = server->loginAs(QStringLiteral("bob"));
    EXPECT_EQ(nextStateOf(*carol, 2), QStringLiteral("Online"));

    // A repeat login on the connection already logged in as bob is accepted and broadcasts the new
    // state.
    const auto again =
        bob->login(TestClient::loginRecord(QStringLiteral("bob"), QStringLiteral("Secret-2"), QStringLiteral("Back")));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->result.IsLogin, 1);
    EXPECT_EQ(nextStateOf(*carol, 2), QStringLiteral("Back"));
    // None of what bob passed over while waiting is a login result, so no notice of a replaced
    // session went out.
    for (const Message &message : bob->skipped())
        EXPECT_NE(message.code, skLoginResult);
}

TEST_P(LoginSqliteTest, LoginAsAnotherUserReleasesTheFirst)
{
    auto carol = server->loginAs(QStringLiteral("carol"));
    auto shared = server->loginAs(QStringLiteral("alice"));
    EXPECT_EQ(nextStateOf(*carol, 1), QStringLiteral("Online"));

    // The connection logged in as alice logs in as bob; alice is then broadcast and stored as
    // Stop.
    const auto outcome = shared->login(TestClient::loginRecord(QStringLiteral("bob"), QStringLiteral("Secret-2")));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->result.IsLogin, 1);
    EXPECT_EQ(nextStateOf(*carol, 1), QStringLiteral("Stop"));
    EXPECT_EQ(server->context().users().byId(1)->State.text(), QStringLiteral("Stop"));
}

TEST_P(LoginSqliteTest, LoginStepsRunAfterTheStateBroadcast)
{
    // The step runs for each later login and sends a skMsg to the session's acting user.
    server->control().dispatcher().addLoginStep([](Session &session) {
        TCBMsg notice{};
        notice.toObj = session.actingUserId();
        notice.Title.set(QStringLiteral("step"));
        session.send<skMsg>(notice);
    });
    auto client = server->connect();
    ASSERT_TRUE(client->login(TestClient::loginRecord(QStringLiteral("alice"), QStringLiteral("Secret-1"))));
    // The first record after the login answer must be the state broadcast; the step's message
    // follows it.
    const auto state = client->read(kWait);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->code, skStateChanged);
    const auto step = client->waitForRecord<skMsg>(kWait);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->toObj, 1);
}

INSTANTIATE_TEST_SUITE_P(SQLite, LoginSqliteTest, ::testing::Values(TestEngine::SQLite),
                         [](const auto &info) { return std::string(testEngineName(info.param)); });

} // namespace
