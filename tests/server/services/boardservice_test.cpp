/*
 * Drives board announcements through running service clients: sending, live delivery, login lists,
 * queries, changes and deletions. announcement() builds a board message from the author boss with
 * the type, audience list, hint date and title a test chooses. boardIds() reduces the skBoardMSG
 * records in a batch to their ids, mostly on loginSteps, which the tests read right after a
 * ready() login. The expected results rest on the users' departments noted beside each ready().
 * INSTANTIATE_ON_ENGINES runs every test once on each database engine.
 */
#include "servicetestbase.h"

#include "records.h"
#include "wiredate.h"

namespace {

class BoardServiceTest : public ServiceTest
{
protected:
    // CreateDate is always now. The hint date decides when the board falls inside the window a
    // login shows, and the content goes through setLongText so that Length matches it.
    TCBBoardMSG announcement(int typeId, const QString &toList, const QDateTime &hint, const QString &title)
    {
        TCBBoardMSG board{};
        board.FromID = 1;
        board.FromName.set(QStringLiteral("boss"));
        board.WhoName.set(QStringLiteral("Li"));
        board.TypeID = typeId;
        board.ToList.set(toList);
        board.CreateDate = toWireDate(QDateTime::currentDateTime());
        board.HintDate = toWireDate(hint);
        board.Title.set(title);
        setLongText(board.Content, board.Length, QByteArray("text of ") + title.toUtf8());
        return board;
    }

    // Keeps the order of the decoded TCBBoardSub records, so the expected lists also check
    // ordering.
    QList<int> boardIds(const QVector<Message> &messages)
    {
        QList<int> ids;
        for (const TCBBoardSub &board : recordsWithCode<skBoardMSG>(messages))
            ids << board.id;
        return ids;
    }

    // Local midnight of today. Hint dates are set in whole days from it, so they fall exactly on
    // the window's edges.
    const QDateTime startOfToday = QDate::currentDate().startOfDay();
};

TEST_P(BoardServiceTest, DepartmentAnnouncementReachesItsDepartmentsOnly)
{
    auto ann = ready(QStringLiteral("ann")); // department 5
    auto cat = ready(QStringLiteral("cat")); // department 2, below 12
    auto eve = ready(QStringLiteral("eve")); // department 30
    auto boss = ready(QStringLiteral("boss")); // department 1, the author
    // Drains what each client has received so far, so the collects after sending see only the
    // announcement.
    for (TestClient *client : {ann.get(), cat.get(), eve.get()})
        collect(*client);

    // The author of a board for today gets no reply at all.
    EXPECT_TRUE(
        exchange(*boss, skSendBoardMsg, announcement(3, QStringLiteral(",5,12,"), startOfToday, "meeting")).isEmpty());
    const QVector<TCBBoardSub> toAnn = recordsWithCode<skBoardMSG>(collect(*ann));
    ASSERT_EQ(toAnn.size(), 1);
    EXPECT_EQ(toAnn[0].id, 1);
    EXPECT_EQ(toAnn[0].TypeID, 3);
    // The summary a recipient receives leaves the audience list empty.
    EXPECT_TRUE(toAnn[0].ToList.isEmpty());
    EXPECT_EQ(toAnn[0].Title.text(), QStringLiteral("meeting"));
    // cat's department 2 sits below 12, but the list matches department ids exactly, so she gets
    // nothing. Neither does eve in department 30.
    EXPECT_TRUE(collect(*cat).isEmpty());
    EXPECT_TRUE(collect(*eve).isEmpty());

    // ben, in listed department 12, logs in after the send and finds board 1 in his login list.
    ready(QStringLiteral("ben")); // department 12
    EXPECT_EQ(boardIds(loginSteps), QList<int>{1});
    ready(QStringLiteral("dan")); // department 3
    EXPECT_EQ(boardIds(loginSteps), QList<int>{});
    // cat's new login applies the same audience rule as live delivery, so her list stays empty.
    cat->disconnect();
    ready(QStringLiteral("cat"));
    EXPECT_EQ(boardIds(loginSteps), QList<int>{});
}

TEST_P(BoardServiceTest, AnnouncementForTomorrowIsEchoedToItsAuthorOnly)
{
    auto ann = ready(QStringLiteral("ann"));
    auto boss = ready(QStringLiteral("boss"));
    collect(*ann);
    // Type 0 with an empty list is for everybody, but its hint is tomorrow, so only the author
    // gets the echo, which carries id 1.
    const QVector<TCBBoardSub> echo = recordsWithCode<skBoardMSG>(exchange(*boss, skSendBoardMsg, announcement(0, {}, startOfToday.addDays(1), "tomorrow")));
    ASSERT_EQ(echo.size(), 1);
    EXPECT_EQ(echo[0].id, 1);
    EXPECT_TRUE(collect(*ann).isEmpty());
    ready(QStringLiteral("ben"));
    // A later login leaves it out while its hint date still lies in the future.
    EXPECT_EQ(boardIds(loginSteps), QList<int>{});
}

TEST_P(BoardServiceTest, LoginListKeepsSevenDaysWhileTheQueryFindsOlderOnes)
{
    auto boss = ready(QStringLiteral("boss"));
    // Ids follow the order of sending: 1 is eight days back, outside the seven-day login window, 2
    // sits exactly on the window's start, and 3 is a type 1 board for person 7, nine days back.
    exchange(*boss, skSendBoardMsg, announcement(0, {}, startOfToday.addDays(-8), "eight days old"));
    exchange(*boss, skSendBoardMsg, announcement(0, {}, startOfToday.addDays(-7), "seven days old"));
    exchange(*boss, skSendBoardMsg, announcement(1, QStringLiteral(",7,"), startOfToday.addDays(-9), "for li only"));
    auto ann = ready(QStringLiteral("ann"));
    // ann's login list holds only board 2.
    EXPECT_EQ(boardIds(loginSteps), QList<int>{2});

    TCBBoardCon query{};
    // "DAYS OLD" matches both "... days old" titles regardless of case, and the match ignores the
    // seven-day window.
    query.Title.set(QStringLiteral("DAYS OLD"));
    const QVector<TCBSendQuryBoard> found =
        recordsWithCode<skQueryBoard>(exchange(*ann, skBoardCon, query));
    ASSERT_EQ(found.size(), 2);
    // Current counts from 1 here and Count is the total, so the first of two records reads 1 of 2.
    EXPECT_EQ(found[0].Current, 1);
    EXPECT_EQ(found[0].Count, 2);
    EXPECT_EQ(found[0].CBBoardSub.id, 1); // oldest publication first
    EXPECT_EQ(found[0].CBBoardSub.Title.text(), QStringLiteral("eight days old"));
    // Query results report FromID as 0, although the author sent 1.
    EXPECT_EQ(found[0].CBBoardSub.FromID, 0);
    EXPECT_EQ(found[1].CBBoardSub.id, 2);
}

TEST_P(BoardServiceTest, ChangeKeepsTheIdAndPassesNothingOn)
{
    auto ann = ready(QStringLiteral("ann"));
    auto boss = ready(QStringLiteral("boss"));
    exchange(*boss, skSendBoardMsg, announcement(0, {}, startOfToday, "first"));
    collect(*ann);

    TCBBoardMSG change = announcement(0, {}, startOfToday, "second");
    // An id that is already stored makes the send a change instead of a new board.
    change.id = 1;
    const QDateTime written = startOfToday.addDays(-2);
    change.CreateDate = toWireDate(written);
    // A change gets no reply and is not passed on to online users.
    EXPECT_TRUE(exchange(*boss, skSendBoardMsg, change).isEmpty());
    EXPECT_TRUE(collect(*ann).isEmpty());

    TCBBoardSub request{};
    request.id = 1;
    const QVector<TCBBoardMSG> details =
        recordsWithCode<skBoardInfo>(exchange(*ann, skBoardInfo, request));
    ASSERT_EQ(details.size(), 1);
    EXPECT_EQ(details[0].id, 1);
    EXPECT_EQ(details[0].Title.text(), QStringLiteral("second"));
    // The stored CreateDate is the one the change carried, two days back, not the time of the
    // change.
    EXPECT_EQ(fromWireDate(details[0].CreateDate), written);
    EXPECT_EQ(longTextBytes(details[0].Content, details[0].Length), QByteArray("text of second"));
    // The table still holds one row, so the change replaced board 1 rather than adding a board.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TBoard")), 1);

    request.id = 2;
    // Asking for board 2, which never existed, brings no reply.
    EXPECT_TRUE(exchange(*ann, skBoardInfo, request).isEmpty());
}

TEST_P(BoardServiceTest, DeletionIsPassedOnToEveryOnlineUser)
{
    auto ann = ready(QStringLiteral("ann"));
    auto eve = ready(QStringLiteral("eve"));
    auto boss = ready(QStringLiteral("boss"));
    // The audience is person 2 only, yet the deletion below must reach both ann and eve.
    exchange(*boss, skSendBoardMsg, announcement(1, QStringLiteral(",2,"), startOfToday, "short-lived"));
    collect(*ann);
    collect(*eve);

    TCBBoardMSG deletion = announcement(1, QStringLiteral(",2,"), startOfToday, "short-lived");
    deletion.id = 1;
    // The author gets the deletion back with the board's id.
    const QVector<TCBBoardMSG> own = recordsWithCode<skDelBoard>(exchange(*boss, skDelBoard, deletion));
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(own[0].id, 1);
    EXPECT_EQ(withCode(collect(*ann), skDelBoard).size(), 1);
    EXPECT_EQ(withCode(collect(*eve), skDelBoard).size(), 1);
    // The row is gone after the deletion.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TBoard")), 0);
}

INSTANTIATE_ON_ENGINES(BoardServiceTest);

} // namespace
