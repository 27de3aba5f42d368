/*
 * Runs a test server, logs a core client in as the boss and a plain test client in as ann, then
 * has ann send messages to the boss. Each test follows a message to the boss's history file. It
 * then checks the server's TMsg rows for the boss, which vanish once the client acknowledges, and
 * the client's unread list and alerts.
 */
#include "clientstore.h"
#include "coreclient.h"
#include "texts.h"
#include "messagehistory.h"
#include "orgserver.h"
#include "testclient.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class ClientSessionMessages : public testing::Test
{
protected:
    // Every step asserts, so a failing server start or login ends the test before its body runs.
    void SetUp() override
    {
        QString why;
        server = OrgServer::start(&why);
        ASSERT_TRUE(server) << why.toStdString();
        boss.useServer(server->port(), QStringLiteral("boss"), OrgServer::password(QStringLiteral("boss")));
        ASSERT_TRUE(boss.loginAndWait());
        ASSERT_TRUE(ann.connectTo(server->port()));
        const auto outcome =
            ann.login(TestClient::loginRecord(QStringLiteral("ann"), OrgServer::password(QStringLiteral("ann"))));
        ASSERT_TRUE(outcome && outcome->result.IsLogin);
    }

    void sendToBoss(const QString &title)
    {
        TCBMsg message{};
        message.FromObj.set(QStringLiteral("Ann"));
        message.toObj = OrgServer::id(QStringLiteral("boss"));
        message.TypeID = 1;
        message.Title.set(title);
        // The content holds '<', '>' and '&', so writing the history has to handle markup
        // characters.
        message.Content.set(QStringLiteral("a<b>c & d"));
        ASSERT_TRUE(ann.send(skSendMsg, message));
    }

    // Counts the server's stored messages addressed to the boss; 0 means every one has been
    // acknowledged.
    int storedForBoss()
    {
        return server->countRows(QStringLiteral("SELECT COUNT(*) FROM TMsg WHERE toObj = ?"),
                                 {OrgServer::id(QStringLiteral("boss"))});
    }

    QString historyText()
    {
        QFile file(QDir(boss->paths().MsgPath).filePath(QStringLiteral("boss.xml")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    std::unique_ptr<OrgServer> server;
    CoreClient boss;
    TestClient ann;
};

TEST_F(ClientSessionMessages, AMessageIsSavedToTheHistoryAndThenAcknowledged)
{
    sendToBoss(QStringLiteral("lunch"));
    ASSERT_TRUE(processEventsUntil([&] { return boss.received.size() == 1; }));
    EXPECT_TRUE(historyText().contains(u"lunch"));
    // The row disappears only after the history write; the alert title is text 165 labelled with
    // the message title, and its msgId is 1.
    ASSERT_TRUE(processEventsUntil([&] { return storedForBoss() == 0; }));
    EXPECT_EQ(boss->unreadMessages().count(), 1);
    ASSERT_FALSE(boss.alerts.isEmpty());
    EXPECT_EQ(boss.alerts.last().title, texts::labelled(boss->language(), boss->text(165), QStringLiteral("lunch")));
    EXPECT_EQ(boss.alerts.last().msgId, 1);
}

// A message that could not be written to the history stays on the server, comes again and is
// then written and acknowledged, but shown only once.
TEST_F(ClientSessionMessages, AFailedHistoryWriteLeavesItUnacknowledgedUntilDeliveredAgain)
{
    // A plain file is created where the message folder belongs, so the history write fails.
    QDir().mkpath(QFileInfo(boss->paths().MsgPath).absolutePath());
    QFile blocker(boss->paths().MsgPath); // a file where the folder belongs
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    sendToBoss(QStringLiteral("report"));
    ASSERT_TRUE(processEventsUntil([&] { return boss.received.size() == 1; }));
    // Half a second later the message is still stored on the server, so it was not acknowledged.
    processEventsUntil([] { return false; }, 500);
    EXPECT_EQ(storedForBoss(), 1);

    // With the blocker removed, logging out and in again makes the server deliver the message a
    // second time.
    ASSERT_TRUE(QFile::remove(boss->paths().MsgPath));
    // The server delivers an unconfirmed message again on the next connection.
    boss->ClientLogout();
    ASSERT_TRUE(boss.loginAndWait());
    ASSERT_TRUE(processEventsUntil([&] { return storedForBoss() == 0; }));
    // After the redelivery the message counts once in `received`, once among the unread messages,
    // and once in the history.
    EXPECT_EQ(boss.received.size(), 1);
    EXPECT_EQ(boss->unreadMessages().count(), 1);
    EXPECT_EQ(historyText().count(u"report"), 1);
}

} // namespace
