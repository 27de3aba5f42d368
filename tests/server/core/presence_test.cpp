/*
 * Checks presence on the server fixture: keep-alive answers, the 25-minute silence limit,
 * redelivery on every eleventh keep-alive, state broadcasts, disconnects, organisation reload and
 * name and password changes. ServerTest supplies server; tests move its tick count with setTicks
 * and advance and call checkPresence themselves, so no real time passes. In each case shown, state
 * and name changes apply to the user the connection logged in as, not the id in the record.
 */
#include "servertest.h"

#include "passwords.h"
#include "session.h"

#include <QSqlQuery>
#include <QVariant>

#include <thread>

namespace {

class PresenceTest : public ServerTest
{
protected:
    // Reads the server's user table in memory, not the database.
    QString stateOf(int userId) { return server->context().users().byId(userId)->State.text(); }
};

// One minute in the fixture's tick count: 60 × 1000.
constexpr quint32 kMinute = 60000;

TEST_F(PresenceTest, KeepAliveIsAnsweredWithTheBareCodeEvenBeforeALogin)
{
    auto client = server->connect();
    // Sent before any login; the answer is the bare code, and nobody becomes online.
    ASSERT_TRUE(client->send(skOnlineCheck, TCBOnLineCheck{0}));
    const auto answer = client->read(kWait);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, skOnlineCheck);
    EXPECT_TRUE(answer->record.isEmpty());
    EXPECT_EQ(server->context().users().onlineCount(), 0);
}

TEST_F(PresenceTest, SilenceOfMoreThan25MinutesTakesAUserOffline)
{
    // Starting five minutes before the 32-bit tick wraps makes the silence below cross zero.
    server->setTicks(0xFFFFFFFFu - 5 * kMinute); // the tick wraps during the silence
    auto alice = server->loginAs(QStringLiteral("alice"));
    auto bob = server->loginAs(QStringLiteral("bob"));
    EXPECT_EQ(nextStateOf(*alice, 2), QStringLiteral("Online"));

    // At 24 minutes nobody is past the limit, and bob's keep-alive renews only bob.
    server->advance(24 * kMinute);
    ASSERT_TRUE(bob->send(skOnlineCheck, TCBOnLineCheck{2}));
    ServerFixture::settle(*bob);
    server->control().checkPresence();
    EXPECT_EQ(stateOf(1), QStringLiteral("Online"));

    // Alice is now silent 25 min + 1 ms, just over the limit, while bob has been silent 1 min + 1
    // ms.
    server->advance(kMinute + 1);
    server->control().checkPresence();
    EXPECT_EQ(stateOf(1), QStringLiteral("Stop"));
    EXPECT_EQ(stateOf(2), QStringLiteral("Online"));
    EXPECT_EQ(nextStateOf(*bob, 1), QStringLiteral("Stop"));
}

TEST_F(PresenceTest, KeepAliveRevivesTheConnectionsOwnUserWhateverItsSeq)
{
    auto alice = server->loginAs(QStringLiteral("alice"));
    // Seq values out of range or pointing at another user; each keep-alive still revives alice and
    // only her.
    for (const int seq : {-1, 99, 2 /* bob's position */}) {
        // 26 silent minutes take alice offline at the start of each round.
        server->advance(26 * kMinute);
        server->control().checkPresence();
        ASSERT_EQ(stateOf(1), QStringLiteral("Stop"));
        ASSERT_TRUE(alice->send(skOnlineCheck, TCBOnLineCheck{seq}));
        ServerFixture::settle(*alice);
        EXPECT_EQ(stateOf(1), QStringLiteral("Online")) << seq;
        EXPECT_EQ(stateOf(2), QStringLiteral("Stop")) << seq;
    }
}

TEST_F(PresenceTest, EveryEleventhKeepAliveRedeliversStoredMessages)
{
    std::atomic<int> redeliveries{0};
    server->control().dispatcher().setRedelivery([&](Session &session) {
        EXPECT_EQ(session.actingUserId(), 1);
        ++redeliveries;
    });
    auto alice = server->loginAs(QStringLiteral("alice"));
    // Redeliveries follow i / 11: none up to 10, one from 11 to 21, two at 22.
    for (int i = 1; i <= 22; ++i) {
        ASSERT_TRUE(alice->send(skOnlineCheck, TCBOnLineCheck{1}));
        ServerFixture::settle(*alice);
        EXPECT_EQ(redeliveries.load(), i / 11) << i;
    }
}

TEST_F(PresenceTest, StateChangeIsBroadcastForTheConnectionsOwnUser)
{
    auto alice = server->loginAs(QStringLiteral("alice"));
    auto bob = server->loginAs(QStringLiteral("bob"));
    TCBStateChanged change{};
    change.ID = 3; // not bob: the record speaks for its connection's user
    change.State.set(QStringLiteral("Meeting"));
    change.IsAutoState = 1;
    ASSERT_TRUE(bob->send(skStateChanged, change));

    for (TestClient *client : {alice.get(), bob.get()}) {
        std::optional<TCBStateChanged> seen;
        // Skips earlier state broadcasts, such as those of the logins, until the Meeting change
        // arrives.
        while ((seen = client->waitForRecord<skStateChanged>(kWait))
               && seen->State.text() != QStringLiteral("Meeting")) {
        }
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->ID, 2);
        EXPECT_EQ(seen->IsAutoState, 1);
    }
    EXPECT_EQ(stateOf(2), QStringLiteral("Meeting"));
    // User 3 named in the record stays Stop.
    EXPECT_EQ(stateOf(3), QStringLiteral("Stop"));
}

TEST_F(PresenceTest, StateChangeFromAConnectionThatNeverLoggedInChangesNothing)
{
    auto alice = server->loginAs(QStringLiteral("alice"));
    auto stranger = server->connect();
    TCBStateChanged change{};
    change.ID = 1;
    change.State.set(QStringLiteral("Hacked"));
    ASSERT_TRUE(stranger->send(skStateChanged, change));
    ServerFixture::settle(*stranger);
    EXPECT_EQ(stateOf(1), QStringLiteral("Online"));
    // Nothing was broadcast to alice within 200 ms.
    EXPECT_TRUE(alice->drain(200).isEmpty());
}

TEST_F(PresenceTest, DisconnectIsBroadcastAsStop)
{
    auto alice = server->loginAs(QStringLiteral("alice"));
    auto bob = server->loginAs(QStringLiteral("bob"));
    ASSERT_EQ(nextStateOf(*alice, 2), QStringLiteral("Online"));
    // Dropping bob's client closes its connection.
    bob.reset();
    EXPECT_EQ(nextStateOf(*alice, 2), QStringLiteral("Stop"));
    EXPECT_EQ(stateOf(2), QStringLiteral("Stop"));
    // The IP is cleared together with the state.
    EXPECT_TRUE(server->context().users().byId(2)->IP.isEmpty());
}

TEST_F(PresenceTest, ReloadKeepsOnlineUsersOnline)
{
    auto alice = server->loginAs(QStringLiteral("alice"), QStringLiteral("Busy"));
    // Adds erin (id 6, position 0) straight to the database, so only the reload can bring her into
    // the server.
    ASSERT_TRUE(server->runSql([](DbContext &db) {
        db.exec(
            QStringLiteral("INSERT INTO TUser (UserID,DeptID,UserName,UserCode,Psw,ThePosition) VALUES (?,?,?,?,?,?)"),
            {6, 3, QStringLiteral("Erin"), QStringLiteral("erin"), QStringLiteral("x"), 0});
    }));
    ASSERT_TRUE(server->control().reloadOrganisation());

    // After the reload erin comes first and is Stop, while alice keeps Busy and now has seq 2.
    const auto users = server->context().users().copyRange(0, 10);
    ASSERT_EQ(users.size(), 5);
    EXPECT_EQ(users[0].ID, 6);
    EXPECT_EQ(users[0].State.text(), QStringLiteral("Stop"));
    EXPECT_EQ(stateOf(1), QStringLiteral("Busy"));
    EXPECT_EQ(server->context().users().byId(1)->seq, 2);

    TCBStateChanged change{};
    // No ID set: the change still lands on alice through her connection after the reload.
    change.State.set(QStringLiteral("Back"));
    ASSERT_TRUE(alice->send(skStateChanged, change));
    EXPECT_EQ(nextStateOf(*alice, 1), QStringLiteral("Back"));
}

TEST_F(PresenceTest, NameAndPasswordChangeIsStoredHashedAndBroadcast)
{
    auto alice = server->loginAs(QStringLiteral("alice"));
    auto bob = server->loginAs(QStringLiteral("bob"));

    TCBChangeNameAndPassword other{};
    other.ID = 1; // alice's id from bob's connection: ignored
    other.Name.set(QStringLiteral("Mallory"));
    ASSERT_TRUE(bob->send(skChangeNameAndPassword, other));

    TCBChangeNameAndPassword change{};
    change.ID = 2;
    change.Name.set(QStringLiteral("Robert"));
    change.Password.set(QStringLiteral("New-Pass"));
    ASSERT_TRUE(bob->send(skChangeNameAndPassword, change));

    const auto changed = alice->waitForRecord<skNameAndPasswordChanged>(kWait);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->ID, 2);
    EXPECT_EQ(changed->Name.text(), QStringLiteral("Robert"));
    // Bob's first record, aimed at id 1, left alice's name as it was.
    EXPECT_EQ(server->context().users().byId(1)->Name.text(), ServerFixture::user(QStringLiteral("alice")).name);

    QString name, stored;
    server->runSql([&](DbContext &db) {
        QSqlQuery row = db.exec(QStringLiteral("SELECT UserName,Psw FROM TUser WHERE UserID=2"));
        ASSERT_TRUE(row.next());
        name = row.value(0).toString();
        stored = row.value(1).toString();
    });
    EXPECT_EQ(name, QStringLiteral("Robert"));
    EXPECT_TRUE(passwords::isHash(stored));
    EXPECT_TRUE(passwords::verify(QStringLiteral("New-Pass"), stored).ok);

    // A blank password keeps the old one.
    change.Name.set(QStringLiteral("Bobby"));
    // Spaces only count as blank.
    change.Password.set(QStringLiteral("   "));
    ASSERT_TRUE(bob->send(skChangeNameAndPassword, change));
    ASSERT_TRUE(alice->waitFor(skNameAndPasswordChanged, kWait));
    // bob logs in again on a new connection; New-Pass still working shows the blank kept it.
    bob.reset();
    auto again = server->connect();
    const auto outcome = again->login(TestClient::loginRecord(QStringLiteral("bob"), QStringLiteral("New-Pass")));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->result.IsLogin, 1);
}

} // namespace
