#include "servertest.h"

#include "clientconnection.h"
#include "serverlog.h"

#include <QFile>

#include <thread>

#include <sys/socket.h>

namespace {

using ConnectionTest = ServerTest;

TEST_F(ConnectionTest, ConcurrentBroadcastsArriveAsWholeMessages)
{
    auto alice = server->loginAs(QStringLiteral("alice"));
    constexpr int kThreads = 4;
    constexpr int kEach = 300;
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Alternate two record sizes so that a torn message could not pass for a whole one.
                if (i % 2) {
                    TCBStateChanged change{};
                    change.ID = 1000 * t + i;
                    change.State.set(QString::number(1000 * t + i));
                    server->context().broadcast(toClient::frame<skStateChanged>(change), UserTable::Order::TableOrder, 0);
                } else {
                    TCBMsg message{};
                    message.id = 1000 * t + i;
                    message.Content.set(QString(200, QChar(u'a' + t)));
                    server->context().sendToUser(1, toClient::frame<skMsg>(message));
                }
            }
        });
    }
    int received = 0;
    while (received < kThreads * kEach) {
        const auto message = alice->read(kWait);
        ASSERT_TRUE(message) << "after " << received;
        if (message->code == skStateChanged) {
            const auto change = toClient::read<skStateChanged>(*message);
            ASSERT_EQ(change.State.text(), QString::number(change.ID));
        } else {
            ASSERT_EQ(message->code, skMsg);
            const auto text = toClient::read<skMsg>(*message);
            ASSERT_EQ(text.Content.text(), QString(200, QChar(u'a' + text.id / 1000)));
        }
        ++received;
    }
    for (std::thread &sender : senders)
        sender.join();
}

TEST_F(ConnectionTest, UnknownCommandCodeEndsOnlyThatConnection)
{
    auto alice = server->loginAs(QStringLiteral("alice"));
    auto bob = server->loginAs(QStringLiteral("bob"));
    ASSERT_EQ(nextStateOf(*alice, 2), QStringLiteral("Online"));
    ASSERT_TRUE(bob->sendBytes(QByteArray(1, char(200))));
    EXPECT_TRUE(bob->waitForClose(kWait));
    EXPECT_EQ(nextStateOf(*alice, 2), QStringLiteral("Stop"));
    ASSERT_TRUE(alice->send(skOnlineCheck, TCBOnLineCheck{1}));
    EXPECT_TRUE(alice->waitFor(skOnlineCheck, kWait));

    QFile file(server->log().fileFor(QDate::currentDate()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Unknown command code 200"));
}

// A client that takes nothing is cut off after the stall limit, and nobody waits for it.
TEST_F(ConnectionTest, ClientThatDoesNotReadLosesItsConnectionWithoutBlockingOthers)
{
    auto alice = server->loginAs(QStringLiteral("alice"));
    auto stuck = server->loginAs(QStringLiteral("bob"));
    ASSERT_EQ(nextStateOf(*alice, 2), QStringLiteral("Online"));
    const int bufferSize = 4096;
    ::setsockopt(stuck->descriptor(), SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof bufferSize);

    TCBMsg message{};
    message.Content.set(QString(255, u'x'));
    const QByteArray bytes = toClient::frame<skMsg>(message);
    // Far more than the socket buffers hold; every call returns while bob takes nothing.
    for (int i = 0; i < 4000 && server->context().users().connectionOf(2); ++i)
        server->context().sendToUser(2, bytes);

    ASSERT_TRUE(alice->send(skOnlineCheck, TCBOnLineCheck{1}));
    EXPECT_TRUE(alice->waitFor(skOnlineCheck, kWait));
    // Ends between 10 and about 11 s after bob stopped taking bytes.
    EXPECT_EQ(nextStateOf(*alice, 2, 30000), QStringLiteral("Stop"));
}

// A record of which a part arrived behind the previous message is not cut off for the time the
// previous message's handler took: only the time spent waiting for the record counts.
TEST(ClientConnectionRecord, HandlerTimeDoesNotCountAgainstTheNextRecord)
{
    int sockets[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    ClientConnection connection(sockets[0], QStringLiteral("local"), 0, std::chrono::milliseconds(500));
    const QByteArray first = toClient::frame<skStateChanged>(TCBStateChanged{});
    const QByteArray second = toClient::frame<skStateChanged>(TCBStateChanged{});
    const QByteArray started = first + second.first(10);
    ASSERT_EQ(::send(sockets[1], started.constData(), size_t(started.size()), 0), started.size());

    quint8 code = 0;
    QByteArray record;
    ASSERT_EQ(connection.readMessage(&code, &record), ClientConnection::ReadResult::Message);
    std::this_thread::sleep_for(std::chrono::milliseconds(800)); // the handler of the first message
    const QByteArray rest = second.sliced(10);
    ASSERT_EQ(::send(sockets[1], rest.constData(), size_t(rest.size()), 0), rest.size());
    EXPECT_EQ(connection.readMessage(&code, &record), ClientConnection::ReadResult::Message);
    EXPECT_EQ(code, skStateChanged);
    ::close(sockets[1]);
}

} // namespace
