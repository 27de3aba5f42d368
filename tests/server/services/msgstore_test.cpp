/*
 * Checks MsgStore, which writes messages into TMsg and reads them back, once for each database
 * engine the fixture is instantiated on. Each test builds a MsgStore inside run() on a DbContext
 * and writes or removes rows. It then compares them with what a separate storedFor read returns.
 * SetUp seeds three users: two share a department and the sender's display name, and the third is
 * marked deleted. This lets the recipient tests show which user rows each recipient kind selects.
 */
#include "servicesdbtest.h"

#include <msgstore.h>
#include <records.h>
#include <wiredate.h>

#include <QDate>

namespace {

class MsgStoreTest : public ServicesDbTest
{
protected:
    void SetUp() override
    {
        ServicesDbTest::SetUp();
        // When the base SetUp has skipped the test, returning here keeps the seeding statements
        // from running.
        if (IsSkipped())
            return;
        addUser(1, 10, QStringLiteral("Li"));
        addUser(2, 10, QStringLiteral("Li")); // the same display name as the sender
        addUser(3, 20, QStringLiteral("Wang"));
        // User 3 is marked deleted so that the EverybodyBut test can show that deleted rows still
        // receive a copy.
        sql(QStringLiteral("update TUser set IsDel=1 where UserID=3"));
    }

    TCBMsg message(const QString &title)
    {
        TCBMsg msg{};
        msg.FromObj.set(QStringLiteral("Li"));
        msg.SendDateTime = toWireDate(m_sent);
        msg.Title.set(title);
        msg.Content.set(QStringLiteral("内容"));
        msg.TrueFileName.set(QStringLiteral("a.txt"));
        msg.FileName.set(QStringLiteral("20260520150000000m"));
        msg.Planid = 4;
        msg.Logid = 5;
        return msg;
    }

    QList<TCBMsg> storedFor(int userId)
    {
        QList<TCBMsg> messages;
        run([&](DbContext &s) { messages = MsgStore(s).storedFor(userId); });
        return messages;
    }

    // A send time in whole seconds, so the trip through toWireDate and fromWireDate can be
    // compared for equality.
    const QDateTime m_sent = QDateTime(QDate(2026, 5, 20), QTime(15, 0, 1));
};

// insertFor returns the number of rows written. With users 1 to 3 and sender id 1 left out, that
// is 2. The exclusion goes by id, so user 2 still gets a copy although its display name equals the
// sender's.
TEST_P(MsgStoreTest, EverybodyMeansEveryUserRowButTheSendersId)
{
    int rows = 0;
    run([&](DbContext &s) {
        rows = MsgStore(s).insertFor({Recipients::Kind::EverybodyBut, 1}, message(QStringLiteral("all")));
    });
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(storedFor(1).isEmpty());
    EXPECT_EQ(storedFor(2).size(), 1);
    EXPECT_EQ(storedFor(3).size(), 1); // deleted users are not left out
}

TEST_P(MsgStoreTest, DepartmentAndSingleUserRecipients)
{
    run([&](DbContext &s) {
        MsgStore store(s);
        // Department 10 holds users 1 and 2, so each gets one copy. User 3 sits in department 20
        // and receives only the User-kind message.
        store.insertFor({Recipients::Kind::Department, 10}, message(QStringLiteral("dept")));
        store.insertFor({Recipients::Kind::User, 3}, message(QStringLiteral("one")));
        EXPECT_EQ(store.insertFor({Recipients::Kind::User, 42}, message(QStringLiteral("nobody"))), 0);
    });
    EXPECT_EQ(storedFor(1).size(), 1);
    EXPECT_EQ(storedFor(2).size(), 1);
    ASSERT_EQ(storedFor(3).size(), 1);
    EXPECT_EQ(storedFor(3)[0].Title.text(), QStringLiteral("one"));
}

TEST_P(MsgStoreTest, StoredMessageComesBackAsADelivery)
{
    run([&](DbContext &s) { MsgStore(s).insert(2, message(QStringLiteral("notice"))); });
    const QList<TCBMsg> messages = storedFor(2);
    ASSERT_EQ(messages.size(), 1);
    const TCBMsg &msg = messages[0];
    EXPECT_GT(msg.id, 0);
    EXPECT_EQ(msg.toObj, 2);
    // message() never sets SendTicket, TypeID or isRead. The read gives SendTicket 1 and leaves
    // the other two at 0.
    EXPECT_EQ(msg.SendTicket, 1u);
    EXPECT_EQ(msg.TypeID, 0);
    EXPECT_EQ(msg.isRead, 0);
    EXPECT_EQ(msg.Planid, 4);
    EXPECT_EQ(msg.Logid, 5);
    EXPECT_EQ(msg.FromObj.text(), QStringLiteral("Li"));
    EXPECT_EQ(msg.Content.text(), QStringLiteral("内容"));
    EXPECT_EQ(msg.TrueFileName.text(), QStringLiteral("a.txt"));
    EXPECT_EQ(msg.FileName.text(), QStringLiteral("20260520150000000m"));
    EXPECT_EQ(fromWireDate(msg.SendDateTime), m_sent);
}

// The read that comes with the insert holds the older stored messages and the new one, as a
// later read does, and nothing of other users.
TEST_P(MsgStoreTest, InsertForOneUserReturnsTheUsersStoredMessages)
{
    QList<TCBMsg> returned;
    run([&](DbContext &s) {
        MsgStore store(s);
        store.insert(2, message(QStringLiteral("older")));
        store.insert(1, message(QStringLiteral("someone else's")));
        // The list returned with the insert must match a later storedFor(2) entry by entry. The
        // older message comes first and the new one second, and user 1's row is absent.
        returned = store.insertAndReadFor(2, message(QStringLiteral("newer")));
    });
    const QList<TCBMsg> stored = storedFor(2);
    ASSERT_EQ(returned.size(), 2);
    ASSERT_EQ(stored.size(), 2);
    for (int i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(returned[i].id, stored[i].id);
        EXPECT_EQ(returned[i].Title.text(), stored[i].Title.text());
        EXPECT_EQ(returned[i].toObj, 2);
        EXPECT_EQ(returned[i].Planid, 4);
        EXPECT_EQ(fromWireDate(returned[i].SendDateTime), m_sent);
    }
    EXPECT_EQ(returned[1].Title.text(), QStringLiteral("newer"));
    EXPECT_EQ(returned[1].Content.text(), QStringLiteral("内容"));
}

// A title filled to the field's capacity may end in half a character; that half is not kept.
TEST_P(MsgStoreTest, CharacterCutByTheFieldIsNotStored)
{
    TCBMsg cut = message(QString());
    // The test counts two bytes for each of these characters. So 'a' plus 50 of them is 101 bytes,
    // and the last character would be split at byte 100; only 49 of them are kept. Content loses
    // its last character the same way.
    cut.Title.set(QStringLiteral("a") + QString(50, QChar(0x8BA1))); // 101 bytes into 100
    cut.Content.set(QString(128, QChar(0x5185))); // 256 bytes into 255
    run([&](DbContext &s) { MsgStore(s).insert(2, cut); });
    const QList<TCBMsg> messages = storedFor(2);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].Title.text(), QStringLiteral("a") + QString(49, QChar(0x8BA1)));
    EXPECT_EQ(messages[0].Content.text(), QString(127, QChar(0x5185)));
}

TEST_P(MsgStoreTest, OnlyTheRecipientRemovesAMessage)
{
    run([&](DbContext &s) {
        MsgStore store(s);
        store.insert(2, message(QStringLiteral("a")));
        store.insert(2, message(QStringLiteral("b")));
        store.insert(3, message(QStringLiteral("c")));
    });
    const int first = storedFor(2)[0].id;
    run([&](DbContext &s) {
        MsgStore store(s);
        EXPECT_EQ(store.recipientOf(first), std::optional<int>(2));
        // removeFor checks the recipient. User 3 cannot remove user 2's message and gets false.
        // After the recipient removes it, recipientOf finds no row.
        EXPECT_FALSE(store.removeFor(first, 3));
        EXPECT_TRUE(store.removeFor(first, 2));
        EXPECT_FALSE(store.recipientOf(first).has_value());
    });
    EXPECT_EQ(storedFor(2).size(), 1);
    // removeAllFor clears user 2's rows only; user 3's message stays.
    run([&](DbContext &s) { MsgStore(s).removeAllFor(2); });
    EXPECT_TRUE(storedFor(2).isEmpty());
    EXPECT_EQ(storedFor(3).size(), 1);
}

INSTANTIATE_ON_ENGINES(MsgStoreTest);

} // namespace
