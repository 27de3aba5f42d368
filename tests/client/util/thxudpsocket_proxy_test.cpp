/*
 * Drives ThxUDPSocket through SOCKS5. The first group runs against ScriptedProxy, which replays
 * fixed answers so each failure path shows its error message and the bytes the socket sent. The
 * second group runs against a real server whose ports and credentials come from environment
 * variables, and those tests skip when the variables are unset. activationError turns the
 * TUDPException from SetActive into its message, and gives an empty string when activation
 * succeeds.
 */
#include "eventwait.h"
#include "qtprint.h"
#include "scriptedproxy.h"
#include "thxudpsocket.h"

#include <QHostAddress>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <arpa/inet.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

TProxyInfo proxyAt(int port, const QString &user = {}, const QString &password = {})
{
    return TProxyInfo{true, QStringLiteral("127.0.0.1"), port, user, password};
}

QString activationError(ThxUDPSocket &socket)
{
    try {
        socket.SetActive(true);
    } catch (const TUDPException &e) {
        return e.message();
    }
    return {};
}

// The answer to UDP ASSOCIATE naming a relay at address:port.
QByteArray associateAnswer(char reply, const char *addressHex, int port)
{
    // The port goes into the answer in network byte order, as SOCKS5 expects, by copying the two
    // bytes that htons produces.
    const quint16 networkPort = htons(quint16(port));
    return hex("05") + QByteArray(1, reply) + hex("0001") + hex(addressHex)
        + QByteArray(reinterpret_cast<const char *>(&networkPort), 2);
}

int requiredPort(const char *variable)
{
    // Returns 0 when the variable is unset or not a number, which callers take as the signal to
    // skip.
    return qEnvironmentVariableIntValue(variable);
}

} // namespace

// Answers that no real proxy gives, played by a scripted one.

TEST(ThxUDPSocketScriptedProxy, NoAuthenticationAnswerWhileAUserIsConfiguredFailsTheHandshake)
{
    // The proxy picks method 0, no authentication, although a user is configured. The socket
    // refuses and reports the chosen method, 0, as the error code, and its greeting shows it
    // offered methods 0 and 2.
    ScriptedProxy proxy({hex("0500")});
    ThxUDPSocket socket;
    socket.setProxyInfo(proxyAt(proxy.tcpPort(), QStringLiteral("user"), QStringLiteral("secret")));
    EXPECT_EQ(activationError(socket), QStringLiteral("代理服务器身份验证失败!错误码是0"));
    EXPECT_FALSE(socket.Active());
    EXPECT_EQ(proxy.requests().value(0), hex("05020002"));
}

TEST(ThxUDPSocketScriptedProxy, RefusedAssociateFailsActivation)
{
    ScriptedProxy proxy({hex("0500"), associateAnswer(0x07, "00000000", 0)});
    ThxUDPSocket socket;
    socket.setProxyInfo(proxyAt(proxy.tcpPort()));
    // The reply field of the ASSOCIATE answer, 7, becomes the error code.
    EXPECT_EQ(activationError(socket), QStringLiteral("代理服务器不支持UDP!错误码是7"));
    EXPECT_FALSE(socket.Active());
}

TEST(ThxUDPSocketScriptedProxy, UserAndPasswordAreSentAsRfc1929Asks)
{
    ScriptedProxy proxy({hex("0502"), hex("0101")});
    ThxUDPSocket socket;
    socket.setProxyInfo(proxyAt(proxy.tcpPort(), QStringLiteral("  ann "), QStringLiteral("pw")));
    EXPECT_EQ(activationError(socket), QStringLiteral("代理服务器身份验证失败!错误码是1"));
    // The user name is sent untrimmed after its length, 6 counting the spaces, then the password
    // after its length, 2. The status byte 1 in the proxy's answer becomes the error code.
    EXPECT_EQ(proxy.requests().value(1), QByteArray("\x01\x06  ann \x02pw", 11));
}

TEST(ThxUDPSocketScriptedProxy, SilentProxyEndsTheHandshakeAtTheTimeLimit)
{
    ScriptedProxy proxy({});
    ThxUDPSocket socket;
    // The proxy accepts the connection but never answers, so after 200 the handshake ends with
    // ETIMEDOUT as its code.
    socket.setProxyTimeOut(200);
    socket.setProxyInfo(proxyAt(proxy.tcpPort()));
    EXPECT_EQ(activationError(socket), QStringLiteral("代理服务器身份验证失败!错误码是%1").arg(ETIMEDOUT));
}

TEST(ThxUDPSocketScriptedProxy, UnreachableProxyFailsToConnect)
{
    int closedPort = 0;
    {
        ScriptedProxy gone({});
        closedPort = gone.udpPort(); // a port number with no TCP listener behind it
    }
    ThxUDPSocket socket;
    socket.setProxyInfo(proxyAt(closedPort));
    EXPECT_EQ(activationError(socket), QStringLiteral("无法连接到代理服务器，错误码是%1").arg(ECONNREFUSED));
}

TEST(ThxUDPSocketScriptedProxy, RelayAtAnyAddressMeansTheProxysOwnAddress)
{
    ScriptedProxy relayTarget({}); // only its UDP socket is used, as the relay's port
    ScriptedProxy relaying({hex("0500"), associateAnswer(0x00, "00000000", relayTarget.udpPort())});
    ThxUDPSocket socket;
    socket.setProxyInfo(proxyAt(relaying.tcpPort()));
    ASSERT_EQ(activationError(socket), QString());

    ASSERT_TRUE(socket.SendBuf(QByteArray("ping"), QStringLiteral("127.0.0.9"), 0x1234));
    // 4 bytes of payload go out as 14: reserved, fragment 0, IPv4, address, port, payload.
    EXPECT_EQ(relayTarget.nextDatagram(), hex("00000001") + hex("7f000009") + hex("1234") + QByteArray("ping"));

    const quint16 localPort = htons(quint16(socket.Port()));
    EXPECT_EQ(relaying.requests().value(1),
              hex("05030001") + hex("00000000") + QByteArray(reinterpret_cast<const char *>(&localPort), 2));
}

// A real SOCKS5 server (dante) relaying to a receiver on loopback.

class ThxUDPSocketDante : public testing::TestWithParam<bool>
{};

TEST_P(ThxUDPSocketDante, DatagramArrivesThroughTheRelayWithItsPayload)
{
    const bool withUser = GetParam();
    const int port = requiredPort(withUser ? "TARNLY_SOCKS5_AUTH_PORT" : "TARNLY_SOCKS5_PORT");
    if (port == 0)
        GTEST_SKIP() << "TARNLY_SOCKS5_PORT / TARNLY_SOCKS5_AUTH_PORT not set: no SOCKS5 server started";

    QUdpSocket receiver;
    ASSERT_TRUE(receiver.bind(QHostAddress::LocalHost, 0));
    ThxUDPSocket socket;
    socket.setProxyInfo(withUser ? proxyAt(port, qEnvironmentVariable("TARNLY_SOCKS5_USER"),
                                           qEnvironmentVariable("TARNLY_SOCKS5_PASSWORD"))
                                 : proxyAt(port));
    ASSERT_EQ(activationError(socket), QString());

    // The payload is 207 bytes. The receiver must get exactly these bytes from loopback, with no
    // SOCKS5 header left by the relay.
    const QByteArray payload = QByteArray("search ") + QByteArray(200, '\x5a');
    ASSERT_TRUE(socket.SendBuf(payload, QStringLiteral("127.0.0.1"), receiver.localPort()));
    ASSERT_TRUE(receiver.waitForReadyRead(10000));
    QByteArray data(int(receiver.pendingDatagramSize()), Qt::Uninitialized);
    QHostAddress from;
    receiver.readDatagram(data.data(), data.size(), &from);
    EXPECT_EQ(data, payload);
    EXPECT_EQ(from, QHostAddress(QHostAddress::LocalHost));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutUser, ThxUDPSocketDante, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) {
                             // Names the two instances after the parameter instead of 0 and 1.
                             return info.param ? "UserPassword" : "NoAuthentication";
                         });

TEST(ThxUDPSocketDanteRefusal, WrongPasswordFailsAuthentication)
{
    const int port = requiredPort("TARNLY_SOCKS5_AUTH_PORT");
    if (port == 0)
        GTEST_SKIP() << "TARNLY_SOCKS5_AUTH_PORT not set: no SOCKS5 server started";
    ThxUDPSocket socket;
    socket.setProxyInfo(proxyAt(port, qEnvironmentVariable("TARNLY_SOCKS5_USER"), QStringLiteral("wrong")));
    // Only the prefix is fixed, since the code after it depends on the server's answer.
    EXPECT_TRUE(activationError(socket).startsWith(QStringLiteral("代理服务器身份验证失败!错误码是")));
    EXPECT_FALSE(socket.Active());
}
