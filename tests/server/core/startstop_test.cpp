/*
 * Checks ServerControl start and stop through the fixture's running server: state texts, caption,
 * log lines and the loaded lists. The failure cases use a second control built from a copy of the
 * fixture's configuration and sharing its log. That keeps the running server untouched while the
 * same log file receives the second control's lines. Expected texts come from texts::text for
 * language 20000.
 */
#include "servertest.h"

#include "connectiontest.h"
#include "loopbackport.h"
#include "texts.h"

#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString logText(ServerFixture &server)
{
    // An unreadable log gives an empty string, which fails every contains check below.
    QFile file(server.log().fileFor(QDate::currentDate()));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString text(int n)
{
    return texts::text(20000, n);
}

class StartStopTest : public ServerTest
{
protected:
    // A second control over the same database and log, not started yet.
    std::unique_ptr<ServerControl> otherControl(const std::function<void(TServerConfig &)> &change)
    {
        // The copy means change alters only the second control's settings.
        TServerConfig config = server->config();
        change(config);
        return std::make_unique<ServerControl>(config, 20000, server->log());
    }
};

TEST_F(StartStopTest, StartListensAndLogsThePort)
{
    const QString port = QString::number(server->port());
    EXPECT_TRUE(server->control().isRunning());
    EXPECT_EQ(server->control().stateText(), text(318) + QStringLiteral("..."));
    EXPECT_EQ(server->control().caption(), text(249) + u'(' + text(318) + u')');
    EXPECT_TRUE(logText(*server).contains(QStringLiteral("] ") + text(319) + port + QStringLiteral(")\r\n")));
    // Four users and three departments, because the seeded deleted user and department are left
    // out.
    EXPECT_EQ(server->context().users().size(), 4);
    EXPECT_EQ(server->context().departments().size(), 3);
}

TEST_F(StartStopTest, StopClosesEveryClientAndEmptiesTheLists)
{
    auto alice = server->loginAs(QStringLiteral("alice"));
    server->control().stop(true);
    EXPECT_FALSE(server->control().isRunning());
    EXPECT_TRUE(alice->waitForClose(kWait));
    EXPECT_EQ(server->context().users().size(), 0);
    EXPECT_EQ(server->context().departments().size(), 0);
    EXPECT_EQ(server->control().stateText(), text(324));
    EXPECT_TRUE(logText(*server).contains(QStringLiteral("] ") + text(324) + QStringLiteral("\r\n")));
    EXPECT_FALSE(server->control().connectionTest().isEnabled());

    // Once stopped, the port accepts no connections.
    TestClient late;
    EXPECT_FALSE(late.connectTo(server->port()));

    // Restarting the same control loads the lists again, which the fresh successful login shows.
    server->control().start();
    EXPECT_TRUE(server->control().isRunning());
    EXPECT_TRUE(server->loginAs(QStringLiteral("alice")));
}

TEST_F(StartStopTest, PortNotSetStartsNothing)
{
    auto control = otherControl([](TServerConfig &config) { config.ServerPort = 0; });
    control->start();
    EXPECT_FALSE(control->isRunning());
    EXPECT_EQ(control->stateText(), text(316));
    EXPECT_EQ(control->portText(), text(316));
}

TEST_F(StartStopTest, BusyPortLeavesTheServerStopped)
{
    // Unchanged settings reuse the running server's port, so listening fails.
    auto control = otherControl([](TServerConfig &) {});
    control->start();
    const QString port = QString::number(server->port());
    EXPECT_FALSE(control->isRunning());
    EXPECT_EQ(control->stateText(), text(322) + port);
    EXPECT_EQ(control->caption(), text(249) + u'(' + text(323) + u')');
    EXPECT_TRUE(logText(*server).contains(QStringLiteral("] ") + text(323) + QStringLiteral("( -- ")));
}

TEST_F(StartStopTest, UnreachableDatabaseFailsTheStartAndSwitchesTheConnectionTestOn)
{
    auto control = otherControl([](TServerConfig &config) {
        // A free port lets the start get past listening, so the failure comes from DBType 99 and
        // not from a busy port.
        config.ServerPort = freeLoopbackPort();
        config.DBType = 99;
    });
    control->start();
    EXPECT_FALSE(control->isRunning());
    EXPECT_TRUE(control->stateText().startsWith(text(317) + QStringLiteral("(-- ")));
    EXPECT_TRUE(control->connectionTest().isEnabled());
}

} // namespace
