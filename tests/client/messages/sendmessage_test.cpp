/*
 * Tests the sending side of messages. checkDraft returns a text code for a bad draft, and
 * messageRecords turns a draft into wire records. fitBytes cuts text to a byte room on whole
 * characters. SendQueue paces the sends. A draft built by draft() becomes one TCBMsg per
 * recipient, or a single one for everybody. SendQueue then calls a send callback with each record
 * index, pausing between calls and stopping at the first failure.
 */
#include "gbk.h"
#include "sendmessage.h"
#include "sendqueue.h"
#include "wiredate.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace messages;

namespace {

MessageDraft draft(int typeId, QVector<int> ids, QString recipients, QString title)
{
    MessageDraft d;
    d.typeId = typeId;
    d.roomInfo = std::move(ids);
    d.recipientsText = std::move(recipients);
    d.title = std::move(title);
    d.content = QStringLiteral("正文");
    return d;
}

TEST(SendMsgChecks, TitleAndRecipientsAreRequired)
{
    struct Case {
        MessageDraft draft;
        int text;
    };
    // Going by the table, an empty title gives 170 whatever the audience, while a single space
    // counts as a title. Persons or Departments with no ids give 171, and Everybody needs no
    // recipients.
    const Case cases[] = {
        {draft(Persons, {2}, "张三", ""), 170}, {draft(Persons, {2}, "张三", " "), 0}, // one space is a title
        {draft(Persons, {}, "", "主题"), 171},  {draft(Departments, {}, "", "主题"), 171},
        {draft(Everybody, {}, "", "主题"), 0},  {draft(Everybody, {}, "", ""), 170},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(checkDraft(c.draft), c.text) << c.draft.typeId << " '" << c.draft.title.toStdString() << "'";
        // While the attachment uploads nothing goes out, whatever else the draft holds.
        EXPECT_EQ(checkDraft(c.draft, true), 146) << c.draft.typeId;
    }
}

TEST(SendMsgRecords, OneRecordPerRecipientOrOneForEverybody)
{
    const QDateTime now(QDate(2026, 12, 13), QTime(9, 30));
    MessageDraft persons = draft(Persons, {2, 5, 3}, "张三,赵六,李四", "周会");
    persons.trueFileName = "议程.doc";
    persons.fileName = "20261213093000123m";
    // The second argument becomes FromObj in each record, and the time is written through
    // toWireDate.
    const QVector<TCBMsg> records = messageRecords(persons, "老板", now);
    ASSERT_EQ(records.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Records follow roomInfo order one to one, so recipient i gets record i.
        EXPECT_EQ(records[i].toObj, persons.roomInfo[i]);
        EXPECT_EQ(records[i].FromObj.text(), "老板");
        EXPECT_EQ(records[i].Title.text(), "周会");
        EXPECT_EQ(records[i].Content.text(), "正文");
        EXPECT_EQ(records[i].TypeID, Persons);
        EXPECT_EQ(records[i].isRead, 0);
        EXPECT_EQ(records[i].Planid, 0);
        EXPECT_EQ(records[i].TrueFileName.text(), "议程.doc");
        EXPECT_EQ(records[i].FileName.text(), "20261213093000123m");
        EXPECT_EQ(records[i].SendDateTime, toWireDate(now));
    }
    // The pause value is 30 for a per-person draft and 100 for an everybody draft.
    EXPECT_EQ(pauseAfter(persons), 30);

    const MessageDraft everybody = draft(Everybody, {2, 5}, "", "通知");
    const QVector<TCBMsg> once = messageRecords(everybody, "老板", now);
    ASSERT_EQ(once.size(), 1);
    // An everybody draft ignores roomInfo and makes a single record addressed to 0.
    EXPECT_EQ(once[0].toObj, 0);
    EXPECT_EQ(once[0].TypeID, Everybody);
    EXPECT_EQ(pauseAfter(everybody), 100);
}

TEST(SendMsgRecords, TextsAreCutOnWholeCharacters)
{
    // 128 two-byte characters: 256 bytes, one over the content's room.
    const QString content(128, QChar(0x4E2D));
    // Each of these characters takes two bytes, so 60 of them need 120 bytes against the title's
    // room of 100.
    const QString title = QString(60, QChar(0x9898)); // 120 bytes
    MessageDraft d = draft(Persons, {1}, "x", title);
    d.content = QStringLiteral("a") + content; // 257 bytes
    // 30 two-byte characters give 60 bytes for the sender, cut to 20 characters, which is 40
    // bytes.
    const TCBMsg record = messageRecords(d, QString(30, QChar(0x540D)), QDateTime::currentDateTime()).first();
    EXPECT_EQ(record.Content.size(), 255);
    EXPECT_EQ(record.Content.text(), QStringLiteral("a") + QString(127, QChar(0x4E2D)));
    EXPECT_EQ(record.Title.size(), 100);
    EXPECT_EQ(record.Title.text(), QString(50, QChar(0x9898)));
    EXPECT_EQ(record.FromObj.size(), 40);
    // A 128th character would reach 256 bytes, so fitBytes stops at 127 characters (254 bytes)
    // rather than splitting one.
    EXPECT_EQ(fitBytes(QString(128, QChar(0x4E2D)), 255).size(), 127);
    EXPECT_EQ(fitBytes("short", 255), "short");
}

TEST(SendMsgQueue, SendsEveryRecordWithPausesAndStopsAtAFailure)
{
    // -1 never fails, 0 fails on the first call, and 2 fails on the third after two records went
    // out.
    for (const int failAt : {-1, 0, 2}) {
        QVector<int> sent;
        const QVector<TCBMsg> records =
            messageRecords(draft(Persons, {7, 8, 9}, "a", "t"), "s", QDateTime::currentDateTime());
        // The callback refuses once the count already sent equals failAt, so failAt 2 sends 7 and
        // 8 and then fails.
        SendQueue queue([&](int index) {
            if (sent.size() == failAt)
                return false;
            sent.append(records[index].toObj);
            return true;
        });
        bool finished = false;
        int failedAfter = -1;
        QObject::connect(&queue, &SendQueue::finished, [&] { finished = true; });
        QObject::connect(&queue, &SendQueue::failed, [&](int n) { failedAfter = n; });
        QElapsedTimer clock;
        clock.start();
        // The first record is sent inside start; the rest wait on the queue's own pauses, hence
        // the event loop below.
        queue.start(int(records.size()), 30);
        EXPECT_EQ(sent.size(), failAt == 0 ? 0 : 1) << "the first record goes at once";
        // Events are pumped until the queue stops, with a 5000 ms cap so a stuck queue fails the
        // test instead of hanging it.
        while (queue.isRunning() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (failAt < 0) {
            EXPECT_TRUE(finished);
            EXPECT_EQ(sent, (QVector<int>{7, 8, 9}));
        } else {
            EXPECT_FALSE(finished);
            // failed reports how many records were sent before the one that failed.
            EXPECT_EQ(failedAfter, failAt);
            EXPECT_EQ(sent.size(), failAt);
        }
    }
}

} // namespace
