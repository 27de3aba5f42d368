/*
 * Tests the server search: the list of addresses it probes for a given local address, and that,
 * with no host configured, the first server answering on loopback fills the host, the port, the
 * config and a balloon.
 */
#include "coreclient.h"
#include "orgserver.h"
#include "serversearch.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(ServerSearch, ProbesLoopbackAndTheOwnSubnet)
{
    const QStringList addresses = ServerSearch::probeAddresses(QStringLiteral("10.0.5.7"));
    ASSERT_EQ(addresses.size(), 256);
    EXPECT_EQ(addresses.first(), u"127.0.0.1");
    EXPECT_EQ(addresses.at(1), u"10.0.5.1");
    EXPECT_EQ(addresses.last(), u"10.0.5.255");
    EXPECT_EQ(ServerSearch::probeAddresses(QString()), QStringList{QStringLiteral("127.0.0.1")});
}

// With no server configured, the first server that answers on 127.0.0.x becomes the server.
TEST(ServerSearch, AnAnswerOnLoopbackFillsTheHost)
{
    QString why;
    auto server = OrgServer::start(&why);
    ASSERT_TRUE(server) << why.toStdString();
    CoreClient client;
    client->settings().setServerPort(server->port());
    QSignalSpy found(&client.core(), &ClientCore::serverFound);
    client->start();
    ASSERT_TRUE(processEventsUntil([&] { return found.count() == 1; }));
    EXPECT_EQ(client->settings().HostName(), u"127.0.0.1");
    EXPECT_EQ(client->settings().ServerPort(), server->port());
    EXPECT_EQ(client->config().HostName, u"127.0.0.1");
    ASSERT_FALSE(client.balloons.isEmpty());
    EXPECT_TRUE(client.balloons.last().text.endsWith(QStringLiteral("127.0.0.1:%1").arg(server->port())));
    // The search may still be probing after the find; the test waits up to 10 s for it to end
    // before the client goes away.
    ASSERT_TRUE(processEventsUntil([&] { return !client->serverSearch().isSearching(); }, 10000));
}

} // namespace
