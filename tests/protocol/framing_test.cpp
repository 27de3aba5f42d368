/*
 * Exercises blocking message I/O over real loopback TCP sockets: readMessage reads a code byte and
 * then the record size for that code and direction from a SocketStream, reporting Ok, UnknownCode
 * or Closed. Further tests check that two threads writing through one stream keep frames whole,
 * and that the discovery helpers answer a probe, ignore other bytes and build a fixed-size login
 * refusal.
 */
#include "discovery.h"
#include "framing.h"
#include "records.h"
#include "socketstream.h"
#include "texts.h"
#include "wire.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <thread>
#include <vector>

#include <QTcpServer>
#include <QTcpSocket>

namespace {

// A connected pair of loopback TCP sockets as raw descriptors.
struct LoopbackPair {
    std::unique_ptr<SocketStream> a;
    std::unique_ptr<SocketStream> b;

    LoopbackPair()
    {
        QTcpServer server;
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, server.serverPort());
        EXPECT_TRUE(client.waitForConnected(5000));
        EXPECT_TRUE(server.waitForNewConnection(5000));
        QTcpSocket *accepted = server.nextPendingConnection();
        // Each descriptor is duplicated because the Qt sockets close theirs when destroyed: client
        // at the end of this constructor, the accepted one together with the server.
        a = std::make_unique<SocketStream>(::dup(int(client.socketDescriptor())));
        b = std::make_unique<SocketStream>(::dup(int(accepted->socketDescriptor())));
        a->setReadTimeout(5000);
        b->setReadTimeout(5000);
    }
};

} // namespace

TEST(Framing, RecordlessMessagesAreOneByteAndDoNotWait)
{
    LoopbackPair pair;
    // skFileList to the server and the keep-alive answer to the client carry no record.
    ASSERT_TRUE(pair.a->writeAll(toServer::frame<skFileList>()));
    ASSERT_TRUE(pair.b->writeAll(toClient::frame<skOnlineCheck>()));

    Message message;
    ASSERT_EQ(readMessage(*pair.b, Direction::ToServer, message), ReadResult::Ok);
    EXPECT_EQ(message.code, skFileList);
    EXPECT_TRUE(message.record.isEmpty());
    ASSERT_EQ(readMessage(*pair.a, Direction::ToClient, message), ReadResult::Ok);
    EXPECT_EQ(message.code, skOnlineCheck);
    EXPECT_TRUE(message.record.isEmpty());
}

TEST(Framing, RecordOfTheCodesDirectionIsReadWhole)
{
    LoopbackPair pair;
    TCBPlan plan{};
    plan.id = 99;
    plan.Title.set(QStringLiteral("标题"));
    ASSERT_TRUE(pair.a->writeAll(toServer::frame<skPlanInfo>(plan)));

    Message message;
    ASSERT_EQ(readMessage(*pair.b, Direction::ToServer, message), ReadResult::Ok);
    // A skPlanInfo record sent to the server is exactly one TCBPlan.
    ASSERT_EQ(message.record.size(), qsizetype(sizeof(TCBPlan)));
    const auto received = toServer::read<skPlanInfo>(message);
    EXPECT_EQ(received.id, 99);
    EXPECT_EQ(received.Title.text(), QStringLiteral("标题"));
}

TEST(Framing, UnknownCodeIsReported)
{
    LoopbackPair pair;
    // A lone byte with no size in the table in this direction; readMessage reports it and still
    // fills in the code.
    ASSERT_TRUE(pair.a->writeAll(QByteArray("\x63", 1)));
    Message message;
    EXPECT_EQ(readMessage(*pair.b, Direction::ToServer, message), ReadResult::UnknownCode);
    EXPECT_EQ(message.code, 0x63);
}

TEST(Framing, ShortReadEndsTheStream)
{
    LoopbackPair pair;
    // Fifty bytes of the 133-byte login frame, then the writer shuts down: a stream that ends
    // inside a record counts as closed.
    ASSERT_TRUE(pair.a->writeAll(toServer::frame<skLogin>(TCBLogin{}).left(50)));
    pair.a->shutdown();
    Message message;
    EXPECT_EQ(readMessage(*pair.b, Direction::ToServer, message), ReadResult::Closed);
}

TEST(Framing, ConcurrentWritersNeverInterleave)
{
    LoopbackPair pair;
    constexpr int kPerThread = 2000;
    // Each writer sends 2000 skMsg frames whose 100-byte titles are all one letter; if bytes of
    // two frames mixed, the reader would see a mixed title or a wrong code.
    auto writer = [&](char fill) {
        TCBMsg msg{};
        std::memset(msg.Title.data, fill, sizeof(msg.Title.data));
        msg.Title.length = 100;
        for (int i = 0; i < kPerThread; ++i)
            pair.b->writeAll(toClient::frame<skMsg>(msg));
    };
    std::thread reader([&] {
        Message message;
        for (int i = 0; i < 2 * kPerThread; ++i) {
            ASSERT_EQ(readMessage(*pair.a, Direction::ToClient, message), ReadResult::Ok);
            ASSERT_EQ(message.code, skMsg);
            const QByteArray title = toClient::read<skMsg>(message).Title.bytes();
            ASSERT_TRUE(title == QByteArray(100, 'a') || title == QByteArray(100, 'b'));
        }
    });
    std::thread one(writer, 'a');
    std::thread two(writer, 'b');
    one.join();
    two.join();
    reader.join();
}

TEST(Discovery, ProbeAnswerAndRefusal)
{
    // The probe is one byte; a reply echoes only that byte and ignores what follows, while another
    // first byte or an empty datagram gets no answer.
    EXPECT_EQ(discovery::probe(), QByteArray("\x3c"));
    EXPECT_EQ(discovery::reply(QByteArray("\x3c"
                                          "ignored"),
                               QString()),
              QByteArray("\x3c"));
    EXPECT_TRUE(discovery::reply(QByteArray("\x07"), QString()).isEmpty());
    EXPECT_TRUE(discovery::reply(QByteArray(), QString()).isEmpty());

    const QString text = QStringLiteral("你的客户端跟服务器版本不一样 下载安装最新版程序！");
    // The refusal is the skLoginResult code byte followed by a TCBLoginResult carrying the given
    // text, with Reserved 1 and IsLogin 0.
    const QByteArray refusal = discovery::reply(QByteArray("\x02"), text);
    ASSERT_EQ(refusal.size(), discovery::kRefusalSize);
    EXPECT_EQ(std::uint8_t(refusal[0]), skLoginResult);
    TCBLoginResult result{};
    std::memcpy(&result, refusal.constData() + 1, sizeof(result));
    EXPECT_EQ(result.Reserved, 1);
    EXPECT_EQ(result.IsLogin, 0);
    EXPECT_EQ(result.Result.text(), text);
}
