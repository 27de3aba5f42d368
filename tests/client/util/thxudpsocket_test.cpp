/*
 * Tests ThxUDPSocket without a proxy. Activation binds a port and reports it, and SendBuf sends
 * straight to a QUdpSocket receiver. The data-read and time-out callbacks run on the socket's own
 * thread, so those tests pump events with processEventsUntil under the QCoreApplication from main.
 * Errors surface as TUDPException, which messageOf turns into text.
 */
#include "eventwait.h"
#include "qtprint.h"
#include "thxudpsocket.h"

#include <QHostAddress>
#include <QThread>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

// A plain receiver on loopback standing for the far end.
class Receiver
{
public:
    Receiver() { m_socket.bind(QHostAddress::LocalHost, 0); }

    int port() const { return m_socket.localPort(); }

    QByteArray next(QHostAddress *from = nullptr)
    {
        // Waits at most 10 seconds, and an empty array means nothing arrived.
        if (!m_socket.hasPendingDatagrams() && !m_socket.waitForReadyRead(10000))
            return {};
        QByteArray data(int(m_socket.pendingDatagramSize()), Qt::Uninitialized);
        m_socket.readDatagram(data.data(), data.size(), from);
        return data;
    }

    void send(const QByteArray &data, int port)
    {
        m_socket.writeDatagram(data, QHostAddress::LocalHost, quint16(port));
    }

private:
    QUdpSocket m_socket;
};

// Returns an empty string when action completes without throwing.
QString messageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const TUDPException &e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(ThxUDPSocket, PortZeroBindsAnEphemeralPortAndReadsItBack)
{
    ThxUDPSocket socket;
    EXPECT_EQ(socket.Port(), 0);
    socket.SetActive(true);
    EXPECT_TRUE(socket.Active());
    EXPECT_GT(socket.Port(), 0);
    // These are the defaults before any setter runs: 8192-byte buffers and the stored time-out
    // value.
    EXPECT_EQ(socket.SendBufSize(), 8192);
    EXPECT_EQ(socket.RecvBufSize(), 8192);
    EXPECT_EQ(socket.TimeOut(), 0xFFFFFFFFu);
}

TEST(ThxUDPSocket, SendsADatagramDirectly)
{
    Receiver receiver;
    ThxUDPSocket socket;
    socket.SetActive(true);
    EXPECT_TRUE(socket.SendBuf(QByteArray("probe"), QStringLiteral("127.0.0.1"), receiver.port()));
    EXPECT_EQ(receiver.next(), "probe");
}

TEST(ThxUDPSocket, RejectsAnAddressThatIsNotDottedIPv4)
{
    ThxUDPSocket socket;
    socket.SetActive(true);
    // Host names and out-of-range octets are rejected alike; only a dotted IPv4 address passes.
    for (const QString &address : {QStringLiteral("abc"), QStringLiteral("localhost"), QStringLiteral("1.2.3.256")})
        EXPECT_EQ(messageOf([&] { socket.SendBuf(QByteArray("x"), address, 9); }),
                  QStringLiteral("无效的远程主机地址!"));
}

TEST(ThxUDPSocket, AnnouncesEachDatagramWithItsSenderOnTheOwnersThread)
{
    ThxUDPSocket socket;
    QList<QByteArray> received;
    TPeerInfo peer;
    bool onOwnerThread = false;
    socket.setOnDataRead([&](ThxUDPSocket *sender, const TPeerInfo &info) {
        // lastDatagram is read inside the callback, while it still holds the datagram being
        // announced.
        received << sender->lastDatagram();
        peer = info;
        onOwnerThread = QThread::currentThread() == socket.thread();
    });
    socket.SetActive(true);

    Receiver far;
    far.send("one", socket.Port());
    far.send("two", socket.Port());
    ASSERT_TRUE(processEventsUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (QList<QByteArray>{"one", "two"}));
    EXPECT_EQ(peer.PeerIP, "127.0.0.1");
    EXPECT_EQ(peer.PeerPort, far.port());
    EXPECT_EQ(socket.PeerInfo().PeerPort, far.port());
    EXPECT_TRUE(onOwnerThread);
}

TEST(ThxUDPSocket, ReportsWaitTimeOutsOnTheOwnersThread)
{
    ThxUDPSocket socket;
    int timeOuts = 0;
    bool onOwnerThread = false;
    // Time-outs repeat while no data arrives, and waiting for two shows the watch goes on after
    // the first.
    socket.setTimeOut(20);
    socket.setOnTimeOut([&](ThxUDPSocket *) {
        ++timeOuts;
        onOwnerThread = QThread::currentThread() == socket.thread();
    });
    socket.SetActive(true);
    ASSERT_TRUE(processEventsUntil([&] { return timeOuts >= 2; }));
    EXPECT_TRUE(onOwnerThread);
}

TEST(ThxUDPSocket, DeactivationStopsWatchingAndTheSocketCanBeActivatedAgain)
{
    ThxUDPSocket socket;
    int announced = 0;
    socket.setOnDataRead([&](ThxUDPSocket *, const TPeerInfo &) { ++announced; });
    socket.SetActive(true);
    const int firstPort = socket.Port();
    socket.SetActive(false);
    EXPECT_FALSE(socket.Active());
    // Sending while inactive throws, and the test only requires a non-empty message.
    EXPECT_NE(messageOf([&] { socket.SendBuf(QByteArray("x"), QStringLiteral("127.0.0.1"), 9); }), QString());

    socket.SetActive(true);
    // Reactivating binds the port that was read back the first time, not a new ephemeral one.
    EXPECT_EQ(socket.Port(), firstPort);
    Receiver far;
    far.send("again", socket.Port());
    EXPECT_TRUE(processEventsUntil([&] { return announced == 1; }));
}

TEST(ThxUDPSocket, InitialisationErrorRaisesUnlessTheOwnerClearsTheCode)
{
    ThxUDPSocket socket;
    // 70000 is past the 16-bit port range, so activation fails and throws.
    socket.setPort(70000);
    EXPECT_EQ(messageOf([&] { socket.SetActive(true); }), QStringLiteral("初始化套接字发生错误，错误码是22"));
    EXPECT_FALSE(socket.Active());

    TUDPErrorType seen = utClose;
    socket.setOnSocketError([&](ThxUDPSocket *, TUDPErrorType type, int &code) {
        seen = type;
        // Setting code to 0 in the callback stops the throw, but the socket still stays inactive.
        code = 0;
    });
    EXPECT_EQ(messageOf([&] { socket.SetActive(true); }), QString());
    EXPECT_EQ(seen, utInit);
    EXPECT_FALSE(socket.Active());
}
