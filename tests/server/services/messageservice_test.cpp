#include "servicetestbase.h"

#include "records.h"
#include "wiredate.h"

namespace {

class MessageServiceTest : public ServiceTest
{
protected:
    static TCBMsg message(int typeId, int toObj, const QString &title)
    {
        TCBMsg msg{};
        msg.FromObj.set(QStringLiteral("someone else")); // the server names the real sender
        msg.toObj = toObj;
        msg.SendDateTime = toWireDate(QDateTime::currentDateTime());
        msg.Title.set(title);
        msg.Content.set(QStringLiteral("正文"));
        msg.TypeID = typeId;
        return msg;
    }

    // Keep-alives up to and including the one that re-delivers the stored messages.
    QVector<TCBMsg> keepAliveRound(TestClient &client, int seq)
    {
        TCBOnLineCheck check{};
        check.Seq = seq;
        for (int i = 0; i < 11; ++i)
            client.send(skOnlineCheck, check);
        const QVector<Message> received = collect(client);
        EXPECT_EQ(withCode(received, skOnlineCheck).size(), 11);
        return recordsWithCode<skMsg>(received);
    }

    int storedFor(int userId) { return count(QStringLiteral("select count(*) from TMsg where toObj=?"), {userId}); }
};

TEST_P(MessageServiceTest, MessageToEverybodyIsStoredOncePerUserButTheSender)
{
    auto boss = ready(QStringLiteral("boss")); // display name Li, like user li
    EXPECT_TRUE(exchange(*boss, skSendMsg, message(0, 0, "to all")).isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from TMsg")), 6);
    EXPECT_EQ(storedFor(1), 0);
    EXPECT_EQ(storedFor(7), 1);

    ready(QStringLiteral("li"));
    const QVector<TCBMsg> delivered = recordsWithCode<skMsg>(loginSteps);
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_EQ(delivered[0].Title.text(), QStringLiteral("to all"));
    EXPECT_EQ(delivered[0].FromObj.text(), QStringLiteral("Li"));
    EXPECT_EQ(delivered[0].toObj, 7);
    EXPECT_EQ(delivered[0].SendTicket, 1u);
}

// A message goes once per connection while its confirmation is awaited; one whose confirmation
// was lost comes again, once, on the recipient's next connection.
TEST_P(MessageServiceTest, UnconfirmedMessageComesOncePerConnection)
{
    auto li = ready(QStringLiteral("li"));
    auto ann = ready(QStringLiteral("ann"));
    EXPECT_TRUE(exchange(*ann, skSendMsg, message(1, 7, "lunch?")).isEmpty());
    const QVector<TCBMsg> first = recordsWithCode<skMsg>(collect(*li));
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].FromObj.text(), QStringLiteral("Ann"));
    EXPECT_EQ(first[0].Content.text(), QStringLiteral("正文"));

    const int seq = ServicesServer::user(QStringLiteral("li")).id - 1;
    EXPECT_TRUE(keepAliveRound(*li, seq).isEmpty());
    EXPECT_TRUE(exchange(*ann, skSendMsg, message(1, 7, "at noon")).isEmpty());
    const QVector<TCBMsg> second = recordsWithCode<skMsg>(collect(*li));
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second[0].Title.text(), QStringLiteral("at noon"));

    auto again = ready(QStringLiteral("li"));
    const QVector<TCBMsg> redelivered = recordsWithCode<skMsg>(loginSteps);
    ASSERT_EQ(redelivered.size(), 2);
    EXPECT_EQ(redelivered[0].id, first[0].id);
    EXPECT_EQ(redelivered[1].id, second[0].id);
    EXPECT_TRUE(keepAliveRound(*again, seq).isEmpty());

    for (const TCBMsg &delivered : redelivered) {
        TCBDelMsg confirm{};
        confirm.id = delivered.id;
        confirm.TypeID = 1;
        EXPECT_TRUE(exchange(*again, skDelMsg, confirm).isEmpty());
    }
    EXPECT_EQ(storedFor(7), 0);
    EXPECT_TRUE(keepAliveRound(*again, seq).isEmpty());
}

TEST_P(MessageServiceTest, DepartmentMessageWaitsForTheNextDelivery)
{
    auto ben = ready(QStringLiteral("ben"));
    auto boss = ready(QStringLiteral("boss"));
    collect(*ben);
    exchange(*boss, skSendMsg, message(3, 12, "works meeting"));
    EXPECT_EQ(storedFor(3), 1);
    EXPECT_TRUE(collect(*ben).isEmpty());
    EXPECT_EQ(keepAliveRound(*ben, 2).size(), 1);
}

TEST_P(MessageServiceTest, DeletingAllRemovesOnlyTheSendersOwnMessages)
{
    auto boss = ready(QStringLiteral("boss"));
    exchange(*boss, skSendMsg, message(0, 0, "to all"));
    auto ann = ready(QStringLiteral("ann"));
    TCBDelMsg all{};
    all.TypeID = 0;
    EXPECT_TRUE(exchange(*ann, skDelMsg, all).isEmpty());
    EXPECT_EQ(storedFor(2), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TMsg")), 5);
}

// A client's thread does not wait for the commit of a message or a confirmation, yet each of
// its requests takes effect after the ones it sent before: a burst of messages to herself, each
// followed by deleting all of her stored messages, leaves none.
TEST_P(MessageServiceTest, ARequestTakesEffectAfterTheOnesSentBeforeIt)
{
    auto ann = ready(QStringLiteral("ann"));
    TCBDelMsg all{};
    all.TypeID = 0;
    for (int i = 0; i < 20; ++i) {
        ann->send(skSendMsg, message(1, 2, QStringLiteral("note %1").arg(i)));
        ann->send(skDelMsg, all);
    }
    collect(*ann);
    EXPECT_EQ(storedFor(2), 0);
}

// The sender's connection ends while its message is being stored: the message is stored and
// reaches its recipient all the same.
TEST_P(MessageServiceTest, AMessageSentJustBeforeTheSenderLeavesStillArrives)
{
    auto li = ready(QStringLiteral("li"));
    auto ann = ready(QStringLiteral("ann"));
    ann->send(skSendMsg, message(1, 7, "last words"));
    ann.reset();
    const std::optional<TCBMsg> delivered = li->waitForRecord<skMsg>(10000);
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->Title.text(), QStringLiteral("last words"));
    EXPECT_EQ(storedFor(7), 1);
}

INSTANTIATE_ON_ENGINES(MessageServiceTest);

} // namespace
