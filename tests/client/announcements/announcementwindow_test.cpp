/*
 * Exercises the announcement editor TFBoard and the query window TFBoardQueryCon against a
 * ClientFixture core that is not connected. The tests cover how a received record fills the editor
 * for its publisher and for a reader, the defaults of a new announcement and of a query, the
 * refusals of a send, and how recipients follow the audience type. received() builds a zeroed
 * TCBBoardMSG, so every field it does not set reads as empty or zero.
 */
#include "../common/clientfixture.h"
#include "attachmentrow.h"
#include "tfboard.h"
#include "tfboardquerycon.h"
#include "gbk.h"
#include "wiredate.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstring>

namespace {

TCBBoardMSG received(int fromId)
{
    TCBBoardMSG board;
    // Zeroing gives every wire string not set here a length of 0.
    std::memset(&board, 0, sizeof board);
    board.id = 9;
    board.FromID = fromId;
    board.FromName.set("boss");
    board.WhoName.set("王五");
    board.Title.set("周会");
    const QByteArray content = gbk::encode(QStringLiteral("下午三点"));
    // Content is copied as raw GBK bytes, and Length counts those bytes, not characters.
    std::memcpy(board.Content, content.constData(), content.size());
    board.Length = int(content.size());
    board.TypeID = 3;
    board.ToList.set(",4,");
    board.TrueFileName.set("议程.doc");
    board.FileName.set("20100920101112123b");
    // The hint travels as a wire day count for 2010-09-25 at midnight.
    board.HintDate = toWireDate(QDateTime(QDate(2010, 9, 25), QTime(0, 0)));
    return board;
}

// dev1 (id 2) looks at an announcement of his own and at one of the boss.
TEST(AnnouncementEditor, PublisherAndReaderViewsOfAReceivedAnnouncement)
{
    ClientFixture client;
    struct Case {
        int fromId;
        bool publisher;
    };
    // Per the comment above, id 2 is the fixture's own user, so fromId 2 is the publisher's view
    // and fromId 1 a reader's.
    for (const Case c : {Case{2, true}, Case{1, false}}) {
        TFBoard window(*client.core, received(c.fromId));
        window.show();
        EXPECT_EQ(window.sendButton()->isVisible(), c.publisher);
        EXPECT_EQ(window.deleteButton()->isVisible(), c.publisher);
        EXPECT_EQ(window.attachment()->button()->isVisible(), c.publisher);
        // The recipients row is shown only to a reader, while send, delete and attach are shown
        // only to the publisher.
        EXPECT_EQ(window.recipientsEdit()->isVisible(), !c.publisher);
        // The audience radios are disabled for any received record, whoever looks.
        for (int tag : {0, 3, 1})
            EXPECT_FALSE(window.audienceButton(tag)->isEnabled());
        EXPECT_TRUE(window.audienceButton(3)->isChecked());
        EXPECT_EQ(window.typeId(), 3);
        EXPECT_EQ(window.toObj()->text(), "王五");
        EXPECT_EQ(window.titleEdit()->text(), "周会");
        EXPECT_EQ(window.contentEdit()->toPlainText(), "下午三点");
        EXPECT_EQ(window.hintDate()->date(), QDate(2010, 9, 25));
        EXPECT_EQ(window.attachment()->trueFileName(), "议程.doc");
    }
}

TEST(AnnouncementEditor, ANewAnnouncementStartsForEverybodyByMeToday)
{
    ClientFixture client;
    TFBoard window(*client.core);
    window.show();
    EXPECT_TRUE(window.audienceButton(0)->isChecked());
    EXPECT_TRUE(window.audienceButton(0)->isEnabled());
    // "张三" is the fixture user's name, shown as the author of a new announcement.
    EXPECT_EQ(window.toObj()->text(), "张三");
    EXPECT_EQ(window.hintDate()->date(), QDate::currentDate());
    EXPECT_EQ(window.CBBoard().id, 0);
    EXPECT_TRUE(window.sendButton()->isVisible());
    EXPECT_FALSE(window.deleteButton()->isVisible());
}

// Nothing typed is lost: every check and a send while disconnected keep the window open.
TEST(AnnouncementEditor, ASendWhileDisconnectedKeepsTheWindow)
{
    ClientFixture client;
    TFBoard window(*client.core);
    window.show();
    QVector<int> told;
    QVector<Balloon> balloons;
    QObject::connect(&window, &TFBoard::told, [&](int n) { told.append(n); });
    QObject::connect(client.core.get(), &ClientCore::balloon, [&](const Balloon &b) { balloons.append(b); });

    window.titleEdit()->setText("  ");
    window.bsSkinSpeedButton2Click(); // blank title
    window.titleEdit()->setText("周会");
    window.bsSkinCheckRadioBox1Click(1);
    window.bsSkinSpeedButton2Click(); // persons, nobody chosen
    window.setRecipients({4}, {"王五"});
    window.bsSkinSpeedButton2Click(); // not connected
    // Each refusal reports its text number through told, in order: blank title, persons type with
    // nobody chosen, then not connected.
    EXPECT_EQ(told, (QVector<int>{147, 171, 158}));
    ASSERT_EQ(balloons.size(), 1);
    // Only one balloon is raised over the three refusals, and it carries text 147.
    EXPECT_EQ(balloons[0], (Balloon{client.core->text(575), client.core->text(147), BalloonIcon::Error, 10}));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.sendButton()->isEnabled());
    EXPECT_EQ(window.titleEdit()->text(), "周会");
}

TEST(AnnouncementEditor, RecipientsBelongToTheAudienceTheyWereChosenFor)
{
    ClientFixture client;
    TFBoard window(*client.core);
    window.bsSkinCheckRadioBox1Click(1);
    window.setRecipients({4, 5}, {"王五", "赵六"});
    EXPECT_EQ(window.CBBoard().ToList.text(), ",4,5,");
    EXPECT_EQ(window.recipientsEdit()->text(), "王五,赵六");

    // Switching to everybody keeps the chosen ids, so switching back to persons restores them.
    window.bsSkinCheckRadioBox1Click(0); // everybody keeps what was chosen
    EXPECT_EQ(window.CBBoard().TypeID, 0);
    EXPECT_EQ(window.CBBoard().ToList.text(), ",4,5,");
    window.bsSkinCheckRadioBox1Click(1);
    EXPECT_EQ(window.CBBoard().ToList.text(), ",4,5,");

    // Switching to departments clears both the ids and the names shown.
    window.bsSkinCheckRadioBox1Click(3); // user ids are no department ids
    EXPECT_EQ(window.CBBoard().TypeID, 3);
    EXPECT_EQ(window.CBBoard().ToList.text(), "");
    EXPECT_EQ(window.recipientsEdit()->text(), "");
}

TEST(AnnouncementQuery, StartsWithoutADateConditionAndStaysWhenDisconnected)
{
    ClientFixture client;
    TFBoardQueryCon window(*client.core);
    window.show();
    EXPECT_FALSE(window.cbBegin()->isChecked());
    // The date range defaults to 30 days back through tomorrow, but it is unticked, so
    // input().dated is false.
    EXPECT_EQ(window.beginDate1()->date(), QDate::currentDate().addDays(-30));
    EXPECT_EQ(window.beginDate2()->date(), QDate::currentDate().addDays(1));
    EXPECT_EQ(window.input().dated, false);
    // Without a connection the query returns false and the window stays open.
    EXPECT_FALSE(window.bsSkinButton1Click());
    EXPECT_TRUE(window.isVisible());
}

} // namespace
