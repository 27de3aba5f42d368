/*
 * Tests the server's answers to UDP datagrams sent on loopback to the same port number as its TCP
 * service. DiscoveryTest opens one UDP socket per test after ServerTest has started the server;
 * receive() waits up to kWait for a single datagram. A datagram starting with skServer is answered
 * with that single byte, a lone skStateChanged byte with a login refusal of kRefusalSize bytes,
 * which a flood receives only a few times, and other first bytes with nothing.
 */
#include "servertest.h"

#include "discovery.h"
#include "texts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class DiscoveryTest : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // A skipped test leaves socket at -1, which TearDown checks before closing.
        if (IsSkipped())
            return;
        socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    }
    void TearDown() override
    {
        if (socket >= 0)
            ::close(socket);
    }

    void sendDatagram(const QByteArray &datagram)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(server->port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::sendto(socket, datagram.constData(), size_t(datagram.size()), 0,
                           reinterpret_cast<sockaddr *>(&address), sizeof address),
                  datagram.size());
    }

    std::optional<QByteArray> receive()
    {
        pollfd fd{socket, POLLIN, 0};
        if (::poll(&fd, 1, kWait) <= 0)
            return std::nullopt;
        // 4096 bytes holds any answer these tests expect; left(n) trims it to what arrived.
        QByteArray buffer(4096, '\0');
        const ssize_t n = ::recv(socket, buffer.data(), size_t(buffer.size()), 0);
        return n < 0 ? std::nullopt : std::optional(buffer.left(n));
    }

    int socket = -1;
};

TEST_F(DiscoveryTest, ProbeIsAnsweredWithTheSingleByte60)
{
    // Only the first byte decides: probes of 1, 5 and 3000 bytes get the same answer.
    for (const int size : {1, 5, 3000}) {
        QByteArray probe(size, 'x');
        probe[0] = char(skServer);
        sendDatagram(probe);
        EXPECT_EQ(receive(), QByteArray(1, char(skServer))) << size;
    }
}

TEST_F(DiscoveryTest, StateByteIsAnsweredWithTheRefusalInTheServersLanguage)
{
    sendDatagram(QByteArray(1, char(skStateChanged)));
    const auto answer = receive();
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->size(), discovery::kRefusalSize);
    EXPECT_EQ(quint8(answer->at(0)), skLoginResult);
    TCBLoginResult result{};
    // After the code byte the datagram holds a TCBLoginResult, copied out byte for byte.
    std::memcpy(&result, answer->constData() + 1, sizeof result);
    EXPECT_EQ(result.IsLogin, 0);
    // The refusal carries the server's text cut to 80 characters.
    EXPECT_EQ(result.Result.text(), texts::text(20000, 393).left(80));
}

TEST_F(DiscoveryTest, AFloodOfStateBytesGetsOnlyAFewRefusals)
{
    constexpr int sent = 200;
    for (int i = 0; i < sent; ++i)
        sendDatagram(QByteArray(1, char(skStateChanged)));
    int refusals = 0;
    // Reads until no datagram arrives within kWait.
    while (const auto answer = receive()) {
        EXPECT_EQ(answer->size(), discovery::kRefusalSize);
        ++refusals;
    }
    EXPECT_GE(refusals, 1);
    // Fewer than 50 refusals for 200 datagrams, yet the probe below is still answered.
    EXPECT_LT(refusals, sent / 4);
    // The probe of a searcher is still answered.
    sendDatagram(QByteArray(1, char(skServer)));
    EXPECT_EQ(receive(), QByteArray(1, char(skServer)));
}

TEST_F(DiscoveryTest, AnyOtherDatagramGetsNoAnswer)
{
    for (const char first : {char(0), char(skLogin), char(skLoginResult), char(255)})
        sendDatagram(QByteArray(1, first));
    // The probe goes last: its answer must be the first received, and the 300 ms poll must then
    // find nothing more.
    sendDatagram(QByteArray(1, char(skServer)));
    // Only the probe is answered.
    EXPECT_EQ(receive(), QByteArray(1, char(skServer)));
    pollfd fd{socket, POLLIN, 0};
    EXPECT_EQ(::poll(&fd, 1, 300), 0);
}

} // namespace
