/*
 * Tests the announcement logic without windows or a server. It covers which controls a record's
 * view shows, the send checks and the recipient list format, the reminder start, the exact bytes
 * of a sent record and of a query condition, and the rows shown for query results. me() builds a
 * zeroed Employee whose ID decides who is looking.
 */
#include "boarddraft.h"
#include "boardquery.h"
#include "commands.h"
#include "wire.h"
#include "gbk.h"
#include "wiredate.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace announcements;

namespace {

Employee me(int id)
{
    Employee e;
    std::memset(&e, 0, sizeof e);
    e.ID = id;
    e.LoginName.set("dev1");
    e.Name.set("张三");
    return e;
}

TEST(AnnouncementEditor, ViewFollowsTheRecordAndWhoLooks)
{
    struct Case {
        const char *who;
        int id;
        int fromId;
        BoardView view;
    };
    // BoardView fields in order: isNew, radiosEnabled, recipientsRowVisible, sendVisible,
    // deleteVisible, attachVisible. Id 0 is a new record. With viewer 2, fromId 2 is the publisher
    // and fromId 7 a reader.
    const Case cases[] = {
        {"new", 0, 0, {true, true, true, true, true, true}},
        {"publisher", 9, 2, {false, false, false, true, true, true}},
        {"reader", 9, 7, {false, false, true, false, false, false}},
    };
    for (const Case &c : cases) {
        TCBBoardMSG board = newBoard();
        board.id = c.id;
        board.FromID = c.fromId;
        const BoardView v = boardView(board, 2);
        EXPECT_EQ(v.isNew, c.view.isNew) << c.who;
        EXPECT_EQ(v.radiosEnabled, c.view.radiosEnabled) << c.who;
        EXPECT_EQ(v.recipientsRowVisible, c.view.recipientsRowVisible) << c.who;
        EXPECT_EQ(v.sendVisible, c.view.sendVisible) << c.who;
        EXPECT_EQ(v.deleteVisible, c.view.deleteVisible) << c.who;
        EXPECT_EQ(v.attachVisible, c.view.attachVisible) << c.who;
    }
}

TEST(AnnouncementEditor, ChecksBeforeSending)
{
    // checkSend returns a text number, or 0 to allow the send. A title of spaces gives 147, while
    // a title with text inside the spaces passes. A true second argument gives 146 even with a
    // title.
    EXPECT_EQ(checkSend({"", "标题", "", {}}, true), 146);
    EXPECT_EQ(checkSend({"", "  ", "", {}}, false), 147);
    EXPECT_EQ(checkSend({"", " x ", "", {}}, false), 0);
    // Ids are wrapped in commas at both ends. No ids gives an empty string, not ",".
    EXPECT_EQ(toList({5, 12}), ",5,12,");
    EXPECT_EQ(toList({}), "");
}

TEST(AnnouncementEditor, ReminderDayStartsAtMidnightOrFallsBackToToday)
{
    const QDate today(2010, 9, 20);
    EXPECT_EQ(reminderStart(QDate(2010, 9, 25), today), QDateTime(QDate(2010, 9, 25), QTime(0, 0)));
    // An invalid date falls back to today, and the reminder starts at that day's midnight.
    EXPECT_EQ(reminderStart(QDate(), today), QDateTime(today, QTime(0, 0)));
}

// The bytes that go out: publisher from Me, dates to the second, texts cut on whole characters
// and Length in GBK bytes; id, audience, recipients and attachment as held.
TEST(AnnouncementEditor, RecordBytesOfTheSend)
{
    TCBBoardMSG base = newBoard();
    base.id = 0;
    base.TypeID = Departments;
    base.ToList.set(toList({5, 12}));
    base.FileName.set("20100920101112123b");
    // Each 0x4E2D character takes two GBK bytes, so the content is 1201 bytes, beyond the 1047
    // that travel.
    const QString content = u'a' + QString(600, QChar(0x4E2D)); // 1 + 1200 bytes
    const QDateTime now(QDate(2010, 9, 20), QTime(10, 11, 12, 600));
    const TCBBoardMSG record = boardRecord(
        base, {QString(30, QChar(0x738B)), QString(60, QChar(0x9898)), content, QDate(2010, 9, 25)}, me(2), now);
    const QByteArray bytes = toServer::frame<skSendBoardMsg>(record);
    // The frame is one command byte followed by the 1608-byte record.
    ASSERT_EQ(bytes.size(), 1 + 1608);
    EXPECT_EQ(quint8(bytes[0]), quint8(skSendBoardMsg));

    TCBBoardMSG sent;
    std::memcpy(&sent, bytes.constData() + 1, sizeof sent);
    EXPECT_EQ(sent.id, 0);
    EXPECT_EQ(sent.FromID, 2);
    EXPECT_EQ(sent.FromName.text(), "dev1");
    EXPECT_EQ(sent.WhoName.size(), 40); // 20 whole characters
    EXPECT_EQ(sent.Title.size(), 100);
    // One byte for 'a' plus 523 × 2 = 1047. The 524th character would need bytes 1047 and 1048, so
    // it is dropped whole rather than split.
    EXPECT_EQ(sent.Length, 1047); // 'a' and 523 characters
    // Index 1046 holds the second byte of the last whole character, and nothing follows it.
    EXPECT_EQ(sent.Content[1046], char(0xD0)); // the last whole character ends the field
    EXPECT_EQ(sent.Content[1047], 0);
    EXPECT_EQ(fromWireDate(sent.HintDate), QDateTime(QDate(2010, 9, 25), QTime(0, 0)));
    // The 600 ms of the send time are not expected back.
    EXPECT_EQ(fromWireDate(sent.CreateDate).toString("yyyy-MM-dd hh:mm:ss"), "2010-09-20 10:11:12");
    EXPECT_EQ(sent.TypeID, 3);
    EXPECT_EQ(sent.ToList.text(), ",5,12,");
    EXPECT_EQ(sent.FileName.text(), "20100920101112123b");
    // Decoding Length bytes gives 'a' plus 523 characters, which equals content.left(524).
    EXPECT_EQ(boardContent(sent), content.left(524));
}

TEST(AnnouncementQuery, ConditionsCarryTheDaysOnlyWhenTicked)
{
    const QDate today(2010, 9, 30);
    // Begin is 30 days back and end is tomorrow: 2010-09-30 gives 2010-08-31 and 2010-10-01.
    EXPECT_EQ(queryBegin(today), QDate(2010, 8, 31));
    EXPECT_EQ(queryEnd(today), QDate(2010, 10, 1));
    BoardQueryInput input{"  王 ", " 李四 ", QString(80, QChar(0x9898)), false, QDate(2010, 9, 1), QDate(2010, 9, 30)};
    TCBBoardCon con = boardCondition(input);
    // Unticked, the begin date is -1.0 instead of a day count. Both names are trimmed.
    EXPECT_EQ(con.BeginDate1, -1.0);
    EXPECT_EQ(con.WhoName.text(), "王");
    EXPECT_EQ(con.FromName.text(), "李四");
    // 80 characters (160 bytes) are cut to 100 bytes, and the frame is 1 + 208 bytes.
    EXPECT_EQ(con.Title.size(), 100);
    EXPECT_EQ(toServer::frame<skBoardCon>(con).size(), 1 + 208);

    input.dated = true;
    con = boardCondition(input);
    EXPECT_EQ(fromWireDate(con.BeginDate1), QDateTime(QDate(2010, 9, 1), QTime(0, 0)));
    EXPECT_EQ(fromWireDate(con.BeginDate2), QDateTime(QDate(2010, 9, 30), QTime(0, 0)));
}

TEST(AnnouncementQuery, ResultLinesInArrivalOrder)
{
    BoardResultSet results;
    TCBBoardSub line;
    std::memset(&line, 0, sizeof line);
    line.id = 7;
    line.HintDate = toWireDate(QDateTime(QDate(2010, 9, 25), QTime(8, 30)));
    line.WhoName.set("王五");
    line.FromName.set("dev1");
    line.Title.set("周会");
    results.rows = {line};
    // A row's columns are date, recipient, author and title. The date shows only the day, so 08:30
    // is dropped.
    EXPECT_EQ(boardRows(results), (QList<QStringList>{{"2010-09-25", "王五", "dev1", "周会"}}));
}

} // namespace
