#include "clientsession.h"
#include "clientstore.h"
#include "coreclient.h"
#include "framing.h"
#include "orgserver.h"
#include "organisationmodel.h"
#include "presencedisplay.h"
#include "reconnectbackoff.h"
#include "scriptedlogin.h"
#include "texts.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <limits>

namespace {

class ClientSessionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        server = OrgServer::start(&why);
        ASSERT_TRUE(server) << why.toStdString();
    }

    std::unique_ptr<OrgServer> server;
};

struct RefusalCase {
    const char *name;
    bool scripted; // a scripted server answers with the text below
    QString result; // the refusal text the balloon shows
    bool autoReconnect; // TimerAutoConnect runs afterwards
};

// A refused login: balloon 67 with the server's text; automatic reconnection only when the
// text is empty (DontAutoConnect off).
TEST_F(ClientSessionTest, RefusedLoginShowsTheTextAndReconnectsOnlyWithoutOne)
{
    const RefusalCase cases[] = {
        {"wrong password", false, texts::text(texts::SimplifiedChinese, 395), false},
        {"version", true, texts::text(texts::SimplifiedChinese, 393), false},
        {"empty text", true, QString(), true},
    };
    for (const RefusalCase &c : cases) {
        ScriptedServer refusing([&c](int fd, ScriptedServer &s) {
            if (scripted::readLogin(fd, s))
                s.writeAll(fd, scripted::refusal(c.result));
            s.hold(fd);
        });
        CoreClient client;
        client.useServer(c.scripted ? quint16(refusing.port()) : server->port(), QStringLiteral("boss"),
                         QStringLiteral("wrong"));
        client->config().language = texts::SimplifiedChinese;
        QSignalSpy refused(&client.core(), &ClientCore::loginRefused);
        client->SendIdentity();
        ASSERT_TRUE(processEventsUntil([&] { return refused.count() == 1; })) << c.name;
        const Balloon shown{client->text(67), c.result, BalloonIcon::Error, 15};
        EXPECT_EQ(client.balloons.last(), shown) << c.name;
        EXPECT_EQ(client->session().TimerAutoConnect().isActive(), c.autoReconnect) << c.name;
        EXPECT_EQ(client->sessionState(), SessionState::Idle) << c.name;
    }
}

// No organisation within the watchdog's time: logout and the connect-failure balloon.
TEST_F(ClientSessionTest, LoginWatchdogEndsASilentLogin)
{
    ScriptedServer silent([](int fd, ScriptedServer &s) { s.hold(fd); });
    CoreClient client;
    client.useServer(quint16(silent.port()), QStringLiteral("boss"), QStringLiteral("x"));
    client->SendIdentity();
    ASSERT_TRUE(client.waitForState(SessionState::AwaitingOrganisation));
    EXPECT_TRUE(client->session().TimerLoging().isActive());
    EXPECT_EQ(client->session().TimerLoging().interval(), 15000);
    client->session().TimerLogingTimer();
    EXPECT_EQ(client->sessionState(), SessionState::Idle);
    EXPECT_EQ(client.balloons.last(), (Balloon{client->text(64), client->text(158), BalloonIcon::Error, 10}));
    EXPECT_EQ(client->menuState().connectCaption, client->text(154));
}

// A server that logs the user in and then never answers a heartbeat.
ScriptedServer::Script deafAfterLogin(const QString &code)
{
    return [code](int fd, ScriptedServer &s) {
        if (scripted::readLogin(fd, s) && scripted::acceptWithOrganisation(fd, s, code))
            s.hold(fd);
    };
}

// Silence is measured on the injected 32-bit clock: more than 200 000 ms ends the session;
// a wrap-around of the tick is no silence.
TEST_F(ClientSessionTest, HeartbeatSilenceLogsOutOnTheDrivenClock)
{
    ScriptedServer deaf(deafAfterLogin(QStringLiteral("boss")));
    CoreClient client;
    client.setClock(0xFFFFFF00u);
    client.useServer(quint16(deaf.port()), QStringLiteral("boss"), QStringLiteral("x"));
    ASSERT_TRUE(client.loginAndWait());
    EXPECT_TRUE(client->session().HartTimer().isActive());
    EXPECT_EQ(client->session().HartTimer().interval(), 40000);
    client.advanceClock(200000); // wraps past zero
    client->session().HartTimerTimer();
    EXPECT_EQ(client->sessionState(), SessionState::LoggedIn);
    client.advanceClock(1);
    client->session().HartTimerTimer();
    EXPECT_EQ(client->sessionState(), SessionState::Idle);
}

TEST_F(ClientSessionTest, AnsweredHeartbeatsKeepTheSession)
{
    CoreClient client;
    client.useServer(server->port(), QStringLiteral("boss"), OrgServer::password(QStringLiteral("boss")));
    ASSERT_TRUE(client.loginAndWait());
    for (int beat = 0; beat < 3; ++beat) {
        client.advanceClock(150000);
        const std::uint32_t sent = client->session().LastReturnHartTick() + 150000;
        client->session().HartTimerTimer();
        ASSERT_TRUE(processEventsUntil([&] { return client->session().LastReturnHartTick() == sent; }));
    }
    EXPECT_EQ(client->sessionState(), SessionState::LoggedIn);
}

// The login sent again on the same connection downloads the organisation again.
TEST_F(ClientSessionTest, ASecondOrganisationDownloadReplacesTheLists)
{
    CoreClient client;
    client.useServer(server->port(), QStringLiteral("ann"), OrgServer::password(QStringLiteral("ann")));
    QSignalSpy loaded(&client.core(), &ClientCore::organisationLoaded);
    ASSERT_TRUE(client.loginAndWait());
    client->SendIdentity();
    ASSERT_TRUE(processEventsUntil([&] { return loaded.count() == 2; }));
    EXPECT_EQ(client->store().Employees().size(), 3);
    EXPECT_EQ(client->store().Branchs().size(), 3);
    ASSERT_NE(client->Me(), nullptr);
    EXPECT_EQ(client->Me()->ID, OrgServer::id(QStringLiteral("ann")));
}

// No own record: the login completes without the welcome and without the items that send in
// the user's name.
TEST_F(ClientSessionTest, ALoginWithoutMeCompletesWithoutTheWelcome)
{
    ScriptedServer other(deafAfterLogin(QStringLiteral("somebody")));
    CoreClient client;
    client.useServer(quint16(other.port()), QStringLiteral("boss"), QStringLiteral("x"));
    ASSERT_TRUE(client.loginAndWait());
    EXPECT_EQ(client->Me(), nullptr);
    EXPECT_TRUE(client.balloons.isEmpty());
    const MenuState menu = client->menuState();
    EXPECT_TRUE(menu.isEnabled(MenuItem::MDisconnect));
    for (MenuItem item : {MenuItem::N1, MenuItem::N7, MenuItem::N11, MenuItem::FileUpload})
        EXPECT_FALSE(menu.isEnabled(item));
    client->session().HartTimerTimer(); // nothing to send in: logout
    EXPECT_EQ(client->sessionState(), SessionState::Idle);
}

TEST_F(ClientSessionTest, StateAndNameChangesReachTheStoreAndThePresence)
{
    CoreClient boss, ann;
    boss.useServer(server->port(), QStringLiteral("boss"), OrgServer::password(QStringLiteral("boss")));
    ann.useServer(server->port(), QStringLiteral("ann"), OrgServer::password(QStringLiteral("ann")));
    ASSERT_TRUE(boss.loginAndWait());
    ASSERT_TRUE(ann.loginAndWait());
    // The server goes on with ann's login steps after her organisation; a rename that arrives
    // meanwhile is sometimes not applied by it, so the test lets them finish.
    processEventsUntil([] { return false; }, 1000);
    const int bossId = OrgServer::id(QStringLiteral("boss"));
    const int base = boss->language();
    EXPECT_EQ(boss->presence().iconIndex, presence::trayIconFor(texts::text(base, 75), base));

    boss->chooseStateItem(1); // NS2: busy
    const QString busy = presence::stateForItem(1, base);
    ASSERT_TRUE(processEventsUntil([&] { return ann->FindEmployeeByID(bossId)->State.text() == busy; }));
    ASSERT_TRUE(processEventsUntil([&] { return boss->Me()->State.text() == busy; }));
    EXPECT_EQ(boss->presence().toolTip, boss->text(8) + QStringLiteral(" -- Boss（") + busy + QStringLiteral("）"));
    EXPECT_EQ(boss->presence().checkedStateItem, 1);

    ASSERT_TRUE(boss->sendChangeNameAndPassword(QStringLiteral("Chief"), QString()));
    ASSERT_TRUE(processEventsUntil([&] { return ann->FindEmployeeByID(bossId)->Name.text() == u"Chief"; }));
    ASSERT_TRUE(processEventsUntil([&] { return boss->presence().toolTip.contains(u"Chief"); }));
    const QModelIndex node = ann->organisation().indexOfUser(bossId);
    EXPECT_TRUE(node.data().toString().startsWith(u"Chief("));

    boss->ClientLogout();
    EXPECT_EQ(boss->presence().toolTip, boss->text(8) + boss->text(152));
    EXPECT_EQ(boss->presence().iconIndex, 0);
}

// An unknown code cannot be read past: the connection ends and automatic reconnection follows.
TEST_F(ClientSessionTest, AnUnknownByteEndsTheConnectionAndReconnectionFollows)
{
    std::atomic<int> connections{0};
    ScriptedServer odd([&connections](int fd, ScriptedServer &s) {
        const bool first = connections.fetch_add(1) == 0;
        if (!scripted::readLogin(fd, s) || !scripted::acceptWithOrganisation(fd, s, QStringLiteral("boss")))
            return;
        if (first)
            s.writeAll(fd, QByteArray(1, char(200)));
        s.hold(fd);
    });
    CoreClient client;
    client.useServer(quint16(odd.port()), QStringLiteral("boss"), QStringLiteral("x"));
    QSignalSpy in(&client.core(), &ClientCore::loggedIn);
    QSignalSpy out(&client.core(), &ClientCore::loggedOut);
    client->SendIdentity();
    ASSERT_TRUE(processEventsUntil([&] { return in.count() == 1 && out.count() > 0; }));
    EXPECT_EQ(client->sessionState(), SessionState::Idle);
    // The user is told, and the first attempt comes within a second, not after the interval.
    const Balloon lost{client->text(435), client->text(436) + client->text(437).arg(1), BalloonIcon::Warning, 10};
    EXPECT_EQ(client.balloons.last(), lost);
    EXPECT_TRUE(client->session().TimerAutoConnect().isActive());
    EXPECT_EQ(client->session().TimerAutoConnect().interval(), 1000);
    ASSERT_TRUE(client.waitForState(SessionState::LoggedIn));
    EXPECT_EQ(connections.load(), 2);
}

// Attempts that fail wait 1, 2, 4 ... seconds up to AutoConnectInterval and stay quiet until
// they reach it; a login starts the series again.
TEST_F(ClientSessionTest, AutomaticReconnectionBacksOffUpToTheInterval)
{
    CoreClient client;
    client.useServer(1, QStringLiteral("boss"), QStringLiteral("x")); // nothing listens on port 1
    client->config().AutoConnectInterval = 5;
    QSignalSpy out(&client.core(), &ClientCore::loggedOut);
    client->ClientLogout();
    QList<int> delays{client->session().TimerAutoConnect().interval() / 1000};
    for (int attempt = 0; attempt < 4; ++attempt) {
        const qsizetype before = out.count();
        client->session().TimerAutoConnect().stop(); // driven by hand, not by the clock
        client->session().TimerAutoConnectTimer();
        ASSERT_TRUE(processEventsUntil([&] { return out.count() > before; })) << attempt;
        delays.append(client->session().TimerAutoConnect().interval() / 1000);
        EXPECT_EQ(client.balloons.isEmpty(), attempt < 2) << attempt;
    }
    EXPECT_EQ(delays, (QList<int>{1, 2, 4, 5, 5}));
    const Balloon failed{client->text(64), client->text(158) + client->text(437).arg(5), BalloonIcon::Error, 10};
    EXPECT_EQ(client.balloons.last(), failed);

    client.useServer(server->port(), QStringLiteral("boss"), OrgServer::password(QStringLiteral("boss")));
    ASSERT_TRUE(client.loginAndWait());
    client->ClientLogout();
    EXPECT_EQ(client->session().TimerAutoConnect().interval(), 1000);
}

TEST(ReconnectBackoff, DoublesFromOneSecondUpToTheLimit)
{
    const struct {
        int limit;
        QList<int> delays;
    } cases[] = {
        {180, {1, 2, 4, 8, 16, 32, 64, 128, 180, 180}},
        {1, {1, 1, 1}},
        {0, {1, 1}}, // an unusable interval still retries every second
        {std::numeric_limits<int>::max(), {1, 2, 4}},
    };
    for (const auto &c : cases) {
        ReconnectBackoff backoff;
        QList<int> delays;
        for (qsizetype i = 0; i < c.delays.size(); ++i)
            delays.append(backoff.next(c.limit));
        EXPECT_EQ(delays, c.delays) << c.limit;
        backoff.reset();
        EXPECT_EQ(backoff.next(c.limit), 1);
    }
}

// MConnect while connecting cancels; the caption follows the state.
TEST_F(ClientSessionTest, ConnectingCanBeCancelled)
{
    ScriptedServer silent([](int fd, ScriptedServer &s) { s.hold(fd); });
    CoreClient client;
    client.useServer(quint16(silent.port()), QStringLiteral("boss"), QStringLiteral("x"));
    client->SendIdentity();
    EXPECT_EQ(client->menuState().connectCaption, client->text(153));
    ASSERT_TRUE(client.waitForState(SessionState::AwaitingOrganisation));
    client->MConnectClick();
    EXPECT_EQ(client->sessionState(), SessionState::Idle);
    EXPECT_EQ(client->menuState().connectCaption, client->text(154));
    EXPECT_TRUE(client.balloons.isEmpty());
    client->MConnectClick();
    EXPECT_EQ(client.loginDialogs, 1);
}

} // namespace
