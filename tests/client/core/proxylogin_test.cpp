/*
 * Logs a core client into the test server directly and through each kind of proxy, then checks the
 * loaded organisation and the final balloon. SOCKS4A goes through an in-process scripted peer, and
 * the other proxies are external ones whose ports come from environment variables. Further tests
 * check how the HTTP CONNECT request is formatted and that an HTTP/1.1 answer from the proxy
 * counts as a refusal.
 */
#include "clientstore.h"
#include "coreclient.h"
#include "orgserver.h"
#include "proxyconnector.h"
#include "scriptedserver.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace {

// One parameter row: the display name, the proxy category passed to the client, where the proxy
// port comes from, and whether a SOCKS5 user and password are sent.
struct ProxyKind {
    const char *name;
    TProxyCategory category;
    const char *portVariable; // empty: no proxy; "peer": the scripted SOCKS4A peer
    bool withUser;
};

class ClientSessionProxyLogin : public testing::TestWithParam<ProxyKind>
{};

// Each instance is named after the row's `name`, so results read as
// Kinds/ClientSessionProxyLogin.LogsInAndLoadsTheOrganisation/Socks5User and so on.
INSTANTIATE_TEST_SUITE_P(Kinds, ClientSessionProxyLogin,
                         testing::Values(ProxyKind{"Direct", pcNone, "", false},
                                         ProxyKind{"Socks4", pcSocks4, "TARNLY_SOCKS5_PORT", false},
                                         ProxyKind{"Socks4A", pcSocks4A, "peer", false},
                                         ProxyKind{"Socks5", pcSocks5, "TARNLY_SOCKS5_PORT", false},
                                         ProxyKind{"Socks5User", pcSocks5, "TARNLY_SOCKS5_AUTH_PORT", true},
                                         ProxyKind{"HttpConnect", pcHTTP, "TARNLY_HTTP_PROXY_PORT", false}),
                         [](const testing::TestParamInfo<ProxyKind> &info) { return std::string(info.param.name); });

// The whole login (connect, tunnel, login record, organisation) through each kind of proxy.
TEST_P(ClientSessionProxyLogin, LogsInAndLoadsTheOrganisation)
{
    const ProxyKind kind = GetParam();
    std::unique_ptr<Socks4APeer> peer;
    int proxyPort = 0;
    // "peer" starts the in-process SOCKS4A peer on its own port. Any other non-empty name is read
    // as an environment variable, and 0 (unset) skips the test. An empty name means a direct
    // login, and the port stays 0.
    if (QByteArray(kind.portVariable) == "peer") {
        peer = std::make_unique<Socks4APeer>();
        proxyPort = peer->port();
    } else if (*kind.portVariable) {
        proxyPort = qEnvironmentVariableIntValue(kind.portVariable);
        if (proxyPort == 0)
            GTEST_SKIP() << kind.portVariable << " is not set: the proxy runs under scripts/test.sh";
    }
    QString why;
    auto server = OrgServer::start(&why);
    ASSERT_TRUE(server) << why.toStdString();

    CoreClient client;
    client.useServer(server->port(), QStringLiteral("boss"), OrgServer::password(QStringLiteral("boss")));
    if (kind.category != pcNone) {
        client.useProxy(kind.category, proxyPort,
                        kind.withUser ? qEnvironmentVariable("TARNLY_SOCKS5_USER") : QString(),
                        kind.withUser ? qEnvironmentVariable("TARNLY_SOCKS5_PASSWORD") : QString());
    }
    QElapsedTimer took;
    took.start();
    // The login time is printed and recorded as the `login_ms` test property.
    ASSERT_TRUE(client.loginAndWait()) << "balloons: " << client.balloons.size();
    std::cout << "[ timing ] login " << kind.name << ": " << took.elapsed() << " ms" << std::endl;
    RecordProperty("login_ms", int(took.elapsed()));

    ASSERT_NE(client->Me(), nullptr);
    EXPECT_EQ(client->Me()->Name.text(), u"Boss");
    EXPECT_EQ(client->store().Employees().size(), 3);
    EXPECT_EQ(client->store().Branchs().size(), 3);
    if (peer) { // SOCKS4A hands the name to the proxy
        EXPECT_EQ(peer->lastHostName(), "127.0.0.1");
    }
    ASSERT_FALSE(client.balloons.isEmpty());
    EXPECT_EQ(client.balloons.last().title, client->text(70));
    // The welcome text is texts 155, then "Boss" and a newline, then texts 156, 8 and 72, joined
    // with nothing between.
    EXPECT_EQ(client.balloons.last().text,
              client->text(155) + QStringLiteral("Boss\n") + client->text(156) + client->text(8) + client->text(72));
}

TEST(ClientSessionProxyTunnel, RequestAndAnswerFormats)
{
    // The request uses HTTP/1.0 with a Host header. An HTTP/1.0 200 answer is accepted, while an
    // HTTP/1.1 200 and an HTTP/1.0 403 are not.
    EXPECT_EQ(proxyconnect::httpConnectRequest(QStringLiteral("10.1.2.3"), 12538),
              "CONNECT 10.1.2.3:12538 HTTP/1.0\r\nHost: 10.1.2.3\r\n\r\n");
    EXPECT_TRUE(proxyconnect::httpTunnelAccepted("HTTP/1.0 200 Connection established\r\nProxy-agent: x\r\n\r\n"));
    EXPECT_FALSE(proxyconnect::httpTunnelAccepted("HTTP/1.1 200 Connection established\r\n\r\n"));
    EXPECT_FALSE(proxyconnect::httpTunnelAccepted("HTTP/1.0 403 Forbidden\r\n\r\n"));
}

// A proxy that answers with HTTP/1.1 is a refusal: the connect-failure balloon.
TEST(ClientSessionProxyTunnel, AnHttp11AnswerIsARefusal)
{
    // The scripted proxy reads the request one byte at a time up to the blank line, answers with
    // HTTP/1.1 200, then keeps the connection open without replying further.
    ScriptedServer proxy([](int fd, ScriptedServer &server) {
        QByteArray request;
        char c = 0;
        while (!request.endsWith("\r\n\r\n") && server.readExact(fd, &c, 1))
            request += c;
        server.writeAll(fd, "HTTP/1.1 200 Connection established\r\n\r\n");
        server.hold(fd);
    });
    CoreClient client;
    // Port 1 is never reached, because the proxy's answer already ends the attempt.
    client.useServer(1, QStringLiteral("boss"), QStringLiteral("x"));
    client.useProxy(pcHTTP, proxy.port());
    client->SendIdentity();
    ASSERT_TRUE(processEventsUntil([&] { return !client.balloons.isEmpty(); }));
    // The expected balloon has title text 64, body text 158 followed by text 437 with the port 1
    // filled in, the error icon, and 10.
    const Balloon failed{client->text(64), client->text(158) + client->text(437).arg(1), BalloonIcon::Error, 10};
    EXPECT_EQ(client.balloons.last(), failed);
    // After the refusal the session is back to Idle.
    EXPECT_EQ(client->sessionState(), SessionState::Idle);
}

} // namespace
