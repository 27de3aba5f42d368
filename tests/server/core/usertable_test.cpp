/*
 * Unit tests of UserTable without a server. Each connection wraps one end of a socketpair whose
 * other end is closed at once, with a chosen peer address and port. The tests cover which second
 * login takes a user from a live connection, keeping online users across a reload by replace, the
 * order and filtering of onlineUsers and onlineConnections, and silence expiry across the 32-bit
 * tick wrap.
 */
#include "clientconnection.h"
#include "usertable.h"

#include <QPair>
#include <QVector>

#include <gtest/gtest.h>

#include <sys/socket.h>

namespace {

// The address and port are passed in, not read from the socket, so a test can give any peer.
std::shared_ptr<ClientConnection> connectionFrom(const QString &address, quint16 port)
{
    int pair[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ::close(pair[1]);
    return std::make_shared<ClientConnection>(pair[0], address, port);
}

void addBob(UserTable &table)
{
    // Bob is the table's only row, with id 2 and offline state kStop; replace sets the whole
    // table.
    UserEntry bob;
    bob.record.ID = 2;
    bob.record.LoginName.set(QStringLiteral("bob"));
    bob.record.State.setBytes(UserTable::kStop);
    table.replace({bob});
}

struct Peer {
    const char *name;
    QString address;
    quint16 port;
    // Whether this peer must count as another place and take the user.
    bool elsewhere;
};

class SecondLoginTest : public ::testing::TestWithParam<Peer>
{};

// Only a login from another address or port takes the user from a live connection.
TEST_P(SecondLoginTest, TakesTheUserOnlyFromAnotherAddressOrPort)
{
    UserTable table;
    addBob(table);
    const auto first = connectionFrom(QStringLiteral("127.0.0.1"), 40000);
    // bindLogin copies the empty state of TCBLogin{}, and tick 0 is used.
    ASSERT_TRUE(table.bindLogin(2, first, TCBLogin{}, 0));
    const auto second = connectionFrom(GetParam().address, GetParam().port);

    const auto previous = table.takeFromOtherConnection(2, second);
    // For a different address or port: the previous connection comes back, first is unbound (id 0)
    // and bob returns to kStop. For the same peer: nothing is taken and the copied empty state
    // stays.
    EXPECT_EQ(previous != nullptr, GetParam().elsewhere);
    EXPECT_EQ(first->loggedInUserId(), GetParam().elsewhere ? 0 : 2);
    EXPECT_EQ(table.byId(2)->State.bytes(), GetParam().elsewhere ? UserTable::kStop : QByteArray());
}

INSTANTIATE_TEST_SUITE_P(Peers, SecondLoginTest,
                         ::testing::Values(Peer{"SameAddressAndPort", QStringLiteral("127.0.0.1"), 40000, false},
                                           Peer{"OtherPort", QStringLiteral("127.0.0.1"), 40001, true},
                                           Peer{"OtherAddress", QStringLiteral("127.0.0.2"), 40000, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(UserTable, ReloadKeepsOnlineUsersOnlineAndListsNewOnesOffline)
{
    UserTable table;
    addBob(table);
    const auto connection = connectionFrom(QStringLiteral("127.0.0.1"), 40000);
    TCBLogin login{};
    login.State.set(QStringLiteral("Busy"));
    // State Busy and tick 77 are what the reload must carry over.
    ASSERT_TRUE(table.bindLogin(2, connection, login, 77));

    UserEntry newcomer;
    newcomer.record.ID = 6;
    newcomer.record.State.setBytes(UserTable::kStop);
    UserEntry bob;
    bob.record.ID = 2;
    bob.record.State.setBytes(UserTable::kStop);
    // newcomer is listed first, so bob's seq after the reload is 1, his position in this list
    // counted from 0. The newcomer stays offline.
    table.replace({newcomer, bob});

    const auto reloaded = table.byConnection(connection.get());
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->ID, 2);
    EXPECT_EQ(reloaded->seq, 1);
    EXPECT_EQ(reloaded->State.text(), QStringLiteral("Busy"));
    EXPECT_EQ(reloaded->LastActive, 77u);
    EXPECT_EQ(table.byId(6)->State.bytes(), UserTable::kStop);
    EXPECT_EQ(table.onlineCount(), 1);
}

// The targets of a broadcast: online users on live connections, with id and department, in
// the asked order; an offline user and one whose connection ended are left out.
TEST(UserTable, OnlineUsersAreTheLiveOnesInTheAskedOrder)
{
    UserTable table;
    QVector<UserEntry> entries;
    for (const int id : {3, 5, 7, 9}) {
        UserEntry entry;
        entry.record.ID = id;
        // BranchID is 10 times the id, so each pair checks that id and department come from the
        // same row.
        entry.record.BranchID = 10 * id;
        entry.record.State.setBytes(UserTable::kStop);
        entries.append(entry);
    }
    table.replace(entries);
    const auto online = [](quint16 port) { return connectionFrom(QStringLiteral("127.0.0.1"), port); };
    const auto three = online(40003);
    const auto seven = online(40007);
    const auto nine = online(40009);
    TCBLogin login{};
    login.State.setBytes(UserTable::kOnline);
    ASSERT_TRUE(table.bindLogin(3, three, login, 0));
    ASSERT_TRUE(table.bindLogin(7, seven, login, 0));
    ASSERT_TRUE(table.bindLogin(9, nine, login, 0));
    // User 9 is still bound online but its connection is closed, so it is left out. User 5 was
    // never bound.
    nine->close();

    const auto ids = [](const QVector<OnlineUser> &users) {
        QVector<QPair<int, int>> seen;
        for (const OnlineUser &user : users)
            seen.append({user.id, user.branchId});
        return seen;
    };
    const QVector<QPair<int, int>> tableOrder{{3, 30}, {7, 70}};
    EXPECT_EQ(ids(table.onlineUsers(UserTable::Order::TableOrder)), tableOrder);
    // LastToFirst reverses table order, so 7 comes before 3.
    EXPECT_EQ(ids(table.onlineUsers(UserTable::Order::LastToFirst)), (QVector<QPair<int, int>>{{7, 70}, {3, 30}}));
    EXPECT_EQ(table.onlineUsers(UserTable::Order::TableOrder).first().connection, three);
    EXPECT_EQ(table.onlineConnections(UserTable::Order::LastToFirst),
              (QVector<std::shared_ptr<ClientConnection>>{seven, three}));
}

TEST(UserTable, SilenceRuleWorksAcrossTheTickWrapAround)
{
    // Login is 60000 ms before the quint32 counter wraps, so every check tick below has wrapped
    // past zero. The last case is 4294907295 + 1500001, which wraps to 1440000.
    const quint32 loginTick = 0xFFFFFFFFu - 60000;
    const struct {
        quint32 after;
        bool online;
    } cases[] = {
        {24 * 60000, true},
        {25 * 60000, true},
        {25 * 60000 + 1, false},
    };
    for (const auto &step : cases) {
        UserTable table;
        addBob(table);
        ASSERT_TRUE(table.bindLogin(2, connectionFrom(QStringLiteral("127.0.0.1"), 40000), TCBLogin{}, loginTick));
        // bindLogin copied an empty state, so the state is set to kOnline to give expireSilent an
        // online user.
        table.update(2, [](Employee &record) { record.State.setBytes(UserTable::kOnline); });
        // The limit is 5 × 300000 = 1500000 ms, which is 25 minutes. Exactly 25 minutes of silence
        // keeps bob online; one ms more expires him.
        const QVector<int> expired = table.expireSilent(loginTick + step.after, 5 * 300000);
        EXPECT_EQ(expired.isEmpty(), step.online) << step.after;
        EXPECT_EQ(table.onlineCount(), step.online ? 1 : 0);
    }
}

} // namespace
