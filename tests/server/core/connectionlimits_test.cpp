// Connections that never log in, and floods of them, cost the server a bounded share and lock
// nobody else out.
#include "serverfixture.h"

#include "serverlog.h"

#include <QElapsedTimer>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

// A bare TCP connection from a chosen loopback address that never sends a byte.
class IdleConnection
{
public:
    IdleConnection(const char *from, quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &address.sin_addr);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        address.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~IdleConnection() { ::close(m_fd); }
    IdleConnection(const IdleConnection &) = delete;
    IdleConnection &operator=(const IdleConnection &) = delete;

    bool connected() const { return m_connected; }
    bool send(const QByteArray &bytes) const
    {
        return ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // True once the server has closed the connection (within timeoutMs).
    bool closedWithin(int timeoutMs) const
    {
        pollfd fd{m_fd, POLLIN, 0};
        char byte;
        return ::poll(&fd, 1, timeoutMs) > 0 && ::recv(m_fd, &byte, 1, MSG_DONTWAIT) <= 0;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

std::unique_ptr<ServerFixture> serverWith(const std::function<void(TServerConfig &)> &configure)
{
    QString reason;
    ServerFixture::Options options;
    options.configure = configure;
    auto server = ServerFixture::create(options, &reason);
    EXPECT_TRUE(server) << reason.toStdString();
    return server;
}

TEST(ConnectionLimits, ConnectionsThatDoNotLogInAreClosed)
{
    auto server = serverWith([](TServerConfig &config) { config.LoginTimeoutSeconds = 1; });
    ASSERT_TRUE(server);
    IdleConnection idle("127.0.0.1", server->port());
    ASSERT_TRUE(idle.connected());
    auto alice = server->loginAs(QStringLiteral("alice"));
    EXPECT_TRUE(idle.closedWithin(kWait));
    // A logged-in connection has no such limit.
    ASSERT_TRUE(alice->send(skOnlineCheck, TCBOnLineCheck{1}));
    EXPECT_TRUE(alice->waitFor(skOnlineCheck, kWait));
}

TEST(ConnectionLimits, OneAddressCannotTakeEveryConnection)
{
    auto server = serverWith([](TServerConfig &config) { config.MaxConnectionsPerAddress = 3; });
    ASSERT_TRUE(server);
    std::vector<std::unique_ptr<IdleConnection>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(std::make_unique<IdleConnection>("127.0.0.2", server->port()));
    for (const auto &connection : held)
        EXPECT_FALSE(connection->closedWithin(0));
    IdleConnection fourth("127.0.0.2", server->port());
    EXPECT_TRUE(fourth.closedWithin(kWait));
    // Another address is served.
    auto alice = server->loginAs(QStringLiteral("alice"));
    EXPECT_TRUE(alice);
    QFile file(server->log().fileFor(QDate::currentDate()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Refused a connection from 127.0.0.2: 3 connections open from this address"));
}

TEST(ConnectionLimits, AFloodOfAbandonedLoginsLocksNobodyOut)
{
    auto server = serverWith({});
    ASSERT_TRUE(server);
    // Each login record is sent on a connection that closes at once, all from one address.
    const QByteArray guess = toServer::frame<skLogin>(TestClient::loginRecord(QStringLiteral("alice"), QStringLiteral("guess")));
    for (int i = 0; i < 300; ++i)
        IdleConnection("127.0.0.2", server->port()).send(guess);
    QElapsedTimer timer;
    timer.start();
    auto alice = server->loginAs(QStringLiteral("alice"));
    ::testing::Test::RecordProperty("real_login_after_flood_ms", int(timer.elapsed()));
    EXPECT_TRUE(alice);

    // Wrong passwords on connections that wait for the answer: refused, each slower than the
    // one before after a few, logged sparingly; the right one still gets in from there.
    constexpr int attempts = 7;
    for (int i = 0; i < attempts; ++i) {
        TestClient client;
        ASSERT_TRUE(client.connectTo(server->port()));
        const auto refused = client.login(TestClient::loginRecord(QStringLiteral("bob"), QStringLiteral("wrong")));
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->result.IsLogin, 0);
    }
    auto bob = server->loginAs(QStringLiteral("bob"));
    EXPECT_TRUE(bob);
    QFile file(server->log().fileFor(QDate::currentDate()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    EXPECT_GE(log.count("Failed login as bob from 127.0.0.1"), 1);
    EXPECT_LT(log.count("Failed login as bob from 127.0.0.1"), attempts);
}

} // namespace
