/*
 * Runs the built client program as a separate process against a test organisation server. The
 * program gets its own config and data folders through the XDG variables and the offscreen
 * platform. The tests watch it only from outside: the boss's presence on the server, the message
 * history file under the data folder, and the settings file before and after termination.
 */
#include "clientsettings.h"
#include "coreclient.h"
#include "orgserver.h"
#include "testclient.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads the history file `Msg/<login>.xml` under the data folder; an empty string when the file
// cannot be opened, such as before the first message.
QString historyOf(const QString &dataHome, const QString &login)
{
    QFile file(dataHome + QStringLiteral("/Vellum/Client/Msg/") + login + QStringLiteral(".xml"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Logs in as ann from a separate test client and sends a message with the given title to the boss.
// It returns false if connecting, logging in or sending fails, and drains for 300 ms before the
// test client goes out of scope.
bool sendMessage(quint16 port, const QString &title)
{
    TestClient ann;
    if (!ann.connectTo(port))
        return false;
    const auto outcome =
        ann.login(TestClient::loginRecord(QStringLiteral("ann"), OrgServer::password(QStringLiteral("ann"))));
    if (!outcome || !outcome->result.IsLogin)
        return false;
    TCBMsg message{};
    message.FromObj.set(QStringLiteral("Ann"));
    message.toObj = OrgServer::id(QStringLiteral("boss"));
    message.TypeID = 1;
    message.Title.set(title);
    const bool sent = ann.send(skSendMsg, message);
    ann.drain(300);
    return sent;
}

// The program with a remembered password logs in by itself, saves what arrives to the history,
// and logs in again after the server restarted.
TEST(ClientProgram, LogsInByItselfSavesMessagesAndReconnects)
{
    QString why;
    auto server = OrgServer::start(&why);
    ASSERT_TRUE(server) << why.toStdString();
    QTemporaryDir config, data;
    ClientSettings settings(config.filePath(QStringLiteral("Vellum/Client.conf")));
    settings.setHostName(QStringLiteral("127.0.0.1"));
    settings.setServerPort(server->port());
    settings.setUserName(QStringLiteral("boss"));
    settings.setPassword(OrgServer::password(QStringLiteral("boss")));
    settings.setSavePass(true);
    // Sets AutoConnectInterval to 1 in the Login section, which the reconnect after the server
    // restart below depends on.
    settings.RegWrite(QStringLiteral("AutoConnectInterval"), QStringLiteral("1"), QStringLiteral("Login"));

    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The XDG variables point the program at the same temporary folders the settings were written
    // into, and the offscreen platform lets it run without a display.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    client.setProcessEnvironment(environment);
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(QStringLiteral(TARNLY_CLIENT_PROGRAM), {});
    ASSERT_TRUE(client.waitForStarted());

    const int bossId = OrgServer::id(QStringLiteral("boss"));
    // The boss counts as online once the server knows the user and his state text is not "Stop".
    const auto online = [&] {
        const std::optional<Employee> boss = server->server().context().users().byId(bossId);
        return boss && boss->State.text() != u"Stop";
    };
    ASSERT_TRUE(processEventsUntil(online, 20000));
    ASSERT_TRUE(sendMessage(server->port(), QStringLiteral("first")));
    ASSERT_TRUE(
        processEventsUntil([&] { return historyOf(data.path(), QStringLiteral("boss")).contains(u"first"); }, 20000));

    // The wait after the restart is longer, since the program first has to notice the lost
    // connection and then log in again.
    ASSERT_TRUE(server->restart());
    ASSERT_TRUE(processEventsUntil(online, 30000));
    ASSERT_TRUE(sendMessage(server->port(), QStringLiteral("second")));
    EXPECT_TRUE(
        processEventsUntil([&] { return historyOf(data.path(), QStringLiteral("boss")).contains(u"second"); }, 20000));

    client.terminate();
    client.waitForFinished(5000);
}

// SIGTERM (a shutdown, the end of the session) ends the program normally, and the board's
// position is stored as on Exit.
TEST(ClientProgram, TerminationStoresTheBoardPosition)
{
    QTemporaryDir config, data;
    const QString file = config.filePath(QStringLiteral("Vellum/Client.conf"));
    {
        ClientSettings settings(file);
        settings.setHostName(QStringLiteral("127.0.0.1"));
        settings.setServerPort(1); // nothing listens: the login dialog waits
        settings.setSavePass(false);
    }
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    client.setProcessEnvironment(environment);
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(QStringLiteral(TARNLY_CLIENT_PROGRAM), {});
    ASSERT_TRUE(client.waitForStarted());
    // Start-up has written the session's settings once AutoConnectInterval is there.
    ASSERT_TRUE(processEventsUntil(
        [&] {
            return !ClientSettings(file)
                        .RegRead(QStringLiteral("AutoConnectInterval"), QStringLiteral("Login"))
                        .isEmpty();
        },
        20000));
    // The extra half second shows that start-up alone writes no board position, so the values
    // checked after termination come from the shutdown path.
    processEventsUntil([] { return false; }, 500);
    EXPECT_TRUE(ClientSettings(file).RegRead(QStringLiteral("Left"), QStringLiteral("FormStore")).isEmpty());
    // `terminate` sends SIGTERM. The program must exit normally with code 0 and store both Left
    // and Top in FormStore.
    client.terminate();
    ASSERT_TRUE(client.waitForFinished(10000));
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 0);
    const ClientSettings after(file);
    EXPECT_FALSE(after.RegRead(QStringLiteral("Left"), QStringLiteral("FormStore")).isEmpty());
    EXPECT_FALSE(after.RegRead(QStringLiteral("Top"), QStringLiteral("FormStore")).isEmpty());
}

} // namespace
