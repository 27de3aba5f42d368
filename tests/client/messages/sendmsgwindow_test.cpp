/*
 * Drives the client's message windows against a ClientFixture core. These are the send window
 * TFSendMsg, the reader TFSysInfo and the history viewer TplacardFrm. Each test builds a fixture
 * and opens a window on client.core. It then calls the window's public slots directly and collects
 * the text codes the window reports through its told signal. The reader test shares the core's
 * unread queue with the window. The history test saves a message under the core's MsgPath before
 * opening the viewer, and removes the file afterwards.
 */
#include "../common/clientfixture.h"
#include "attachmentrow.h"
#include "tfsendmsg.h"
#include "tfsysinfo.h"
#include "tplacardfrm.h"
#include "messagehistory.h"
#include "safebrowser.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QFile>
#include <QUrl>

#include <cstring>

namespace {

TEST(SendMsgWindow, RightsDecideEverybodyAndSend)
{
    struct Case {
        int sendId;
        bool everybody;
        bool send;
    };
    // A sendId of 0 hides both buttons, 1 shows Send only, and 3 also shows the everybody choice.
    // Every window starts on type 1 with no attachment.
    for (const Case c : {Case{0, false, false}, Case{1, false, true}, Case{3, true, true}}) {
        ClientFixture client(c.sendId);
        TFSendMsg window(*client.core);
        // The window is shown because isVisible is false for children of a window that is hidden.
        window.show();
        EXPECT_EQ(window.everybodyButton()->isVisible(), c.everybody) << c.sendId;
        EXPECT_EQ(window.sendButton()->isVisible(), c.send) << c.sendId;
        EXPECT_EQ(window.draft().typeId, 1);
        EXPECT_EQ(window.attachment()->fileName(), QString());
    }
}

TEST(SendMsgWindow, ChecksAndASendWhileDisconnectedKeepTheWindow)
{
    ClientFixture client;
    TFSendMsg window(*client.core);
    window.show();
    QVector<int> told;
    QObject::connect(&window, &TFSendMsg::told, [&](int n) { told.append(n); });

    window.bsSendClick(); // no title
    window.titleEdit()->setText(" ");
    window.bsSendClick(); // a one-space title passes, no recipient
    // The preset fills recipient id 5 and replaces the single-space title, as the last check
    // confirms.
    window.preset(SendMsgPreset{5, "回复周会"}); // dev2 (赵六)
    window.bsSendClick(); // not connected
    // Audience 0 is the everybody choice, so the next send needs no recipients but still fails on
    // the connection.
    window.chooseAudience(0);
    window.bsSendClick(); // everybody, still not connected
    // 170 for no title and 171 for no recipient, then 158 twice because the fixture is not
    // connected. None of these closes the window or sets a result.
    EXPECT_EQ(told, (QVector<int>{170, 171, 158, 158}));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.result(), 0);
    EXPECT_EQ(window.titleEdit()->text(), "回复周会");
}

TEST(SendMsgWindow, ContentAndTitleStopAtTheirByteRoom)
{
    ClientFixture client;
    TFSendMsg window(*client.core);
    // The editor cuts 200 two-byte characters to 127, the same 254-byte room the records keep.
    window.contentEdit()->setPlainText(QString(200, QChar(0x4E2D)));
    EXPECT_EQ(window.contentEdit()->toPlainText().size(), 127);
    window.titleEdit()->setText(QString(80, QChar(0x9898)));
    // setText does not emit textEdited, so the signal is raised by hand to run the title's cut,
    // which takes 80 characters down to 50.
    emit window.titleEdit()->textEdited(window.titleEdit()->text());
    EXPECT_EQ(window.titleEdit()->text().size(), 50);
}

TEST(SendMsgWindow, ChangingTheAudienceDropsTheRecipientsHeld)
{
    ClientFixture client;
    TFSendMsg window(*client.core);
    window.setRecipients({2, 5}, {"张三", "赵六"});
    // Switching to audience 3 drops the ids set above, so the send reports 171 even though
    // recipients were held.
    window.chooseAudience(3);
    window.titleEdit()->setText("t");
    QVector<int> told;
    QObject::connect(&window, &TFSendMsg::told, [&](int n) { told.append(n); });
    window.bsSendClick();
    EXPECT_EQ(told, (QVector<int>{171}));
}

// The content mixes bold markup with a remote image and a file link; the reader must still show
// text that starts with the bold word.
TCBMsg queued(int id, int planId, const QString &from)
{
    TCBMsg m;
    std::memset(&m, 0, sizeof m);
    m.id = id;
    m.Planid = planId;
    m.FromObj.set(from);
    m.Title.set(QStringLiteral("标题%1").arg(id));
    m.Content.set(
        QStringLiteral("<b>粗</b><img src=\"http://127.0.0.1:9/x.png\"><a href=\"file:///etc/passwd\">x</a>"));
    return m;
}

TEST(MessageReaderWindow, WalksTheQueueAndOffersReplyAndPlan)
{
    ClientFixture client;
    UnreadMessages &queue = client.core->unreadMessages();
    queue.add(queued(11, 0, "dev2"));
    queue.add(queued(12, 12, "赵六"));
    queue.add(queued(13, 0, "系统"));
    int replyTo = -1;
    QString replyTitle;
    int emptied = 0;
    // The callbacks are, in order: reply with an id and title, an empty middle entry, and one
    // called when the queue runs out.
    TFSysInfo reader(*client.core,
                     {[&](int id, const QString &title) {
                          replyTo = id;
                          replyTitle = title;
                      },
                      {},
                      [&] { ++emptied; }});
    reader.show(); // as the tray opens it
    // The count box reads text 104, the number waiting, then text 105.
    EXPECT_EQ(reader.countBox()->title(), client.core->text(104) + "3" + client.core->text(105));
    // Message 11 has no plan id, so the plan button is hidden; message 12 has plan id 12 and shows
    // it.
    EXPECT_FALSE(reader.planButton()->isVisibleTo(&reader));
    EXPECT_EQ(reader.senderEdit()->text(), "dev2");
    EXPECT_TRUE(reader.content()->toPlainText().startsWith(QStringLiteral("粗")));
    reader.replyClick();
    // The login of message 11's sender resolves to id 5, and the reply title is text 107 followed
    // by the message title alone.
    EXPECT_EQ(replyTo, 5);
    EXPECT_EQ(replyTitle, client.core->text(107) + "标题11"); // without the box's "主题:" label

    reader.btnNextClick();
    EXPECT_EQ(reader.countBox()->title(), client.core->text(104) + "2" + client.core->text(105));
    EXPECT_TRUE(reader.planButton()->isVisibleTo(&reader));
    EXPECT_EQ(reader.PlanID, 12);
    reader.replyClick();
    EXPECT_EQ(replyTo, 5); // the unique display name
    // Closing leaves the unread message 13 queued and does not call the empty callback.
    reader.close();
    EXPECT_EQ(queue.count(), 1);
    EXPECT_EQ(queue.messages().first().id, 13);
    EXPECT_EQ(emptied, 0);

    // Reopening takes 13 off and empties the queue, which fires the empty callback once; the next
    // step then shows text 103.
    reader.show();
    EXPECT_EQ(emptied, 1);
    reader.btnNextClick();
    EXPECT_EQ(reader.countBox()->title(), client.core->text(103));
}

TEST(HistoryViewer, OpensOnlyWithAHistoryAndActsOnItsLinksAlone)
{
    ClientFixture client;
    const auto reply = [](int, const QString &) {};
    // With no history file, open reports to the user and returns null instead of a window.
    EXPECT_EQ(TplacardFrm::open(*client.core, reply), nullptr); // no history yet: told, no window

    TCBMsg message = queued(41, 0, "赵六");
    message.Content.set(QStringLiteral("a<b & \"c\""));
    ASSERT_TRUE(SaveMsg(client.core->paths().MsgPath, "dev1", 2, message));
    QVector<std::pair<int, QString>> replies;
    std::unique_ptr<TplacardFrm> viewer(TplacardFrm::open(*client.core, [&](int id, const QString &title) {
        replies.append({id, title});
    }));
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->browser()->toPlainText().contains(QStringLiteral("a<b & \"c\"")));

    // Of these links only the first yields a reply. The system sender, the file and http links,
    // and a download without a stored name all do nothing.
    viewer->linkClicked(QUrl(QStringLiteral("reply:userid=%E8%B5%B5%E5%85%ADtitle=x")));
    viewer->linkClicked(QUrl(QStringLiteral("reply:userid=%E7%B3%BB%E7%BB%9Ftitle=x"))); // 系统: nothing
    viewer->linkClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    viewer->linkClicked(QUrl(QStringLiteral("http://127.0.0.1:9/")));
    viewer->linkClicked(QUrl(QStringLiteral("download:lid=fid=a.doc"))); // no stored name: nothing
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0].first, 5);
    EXPECT_EQ(replies[0].second, client.core->text(107) + "x");
    // Clicked links never load into the browser; its source stays empty.
    EXPECT_TRUE(viewer->browser()->source().isEmpty());

    // removeNow deletes the history file at historyPath and reports success.
    EXPECT_TRUE(viewer->removeNow());
    EXPECT_FALSE(QFile::exists(TplacardFrm::historyPath(*client.core)));
}

} // namespace
