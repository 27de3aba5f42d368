/*
 * Exercises BoardStore against each database engine. run() hands a DbContext to a lambda. save()
 * stores a board from author 9 with a chosen type, audience and hint at a fixed m_now and returns
 * the assigned id. currentIds() asks for the boards one user in one branch sees between local
 * midnight seven days before m_now and m_now itself. A separate plain test checks
 * BoardAudience::includes without a database.
 */
#include "servicesdbtest.h"

#include <boardstore.h>
#include <records.h>
#include <wiredate.h>

#include <QDate>

namespace {

class BoardStoreTest : public ServicesDbTest
{
protected:
    int save(int typeId, const QString &toList, const QDateTime &hint, const QString &title = QStringLiteral("t"))
    {
        TCBBoardMSG board{};
        board.FromID = 9;
        board.FromName.set(QStringLiteral("author"));
        board.WhoName.set(QStringLiteral("who"));
        board.TypeID = typeId;
        board.ToList.set(toList);
        board.HintDate = toWireDate(hint);
        board.Title.set(title);
        setLongText(board.Content, board.Length, QByteArray("body"));
        TCBBoardMSG stored{};
        // Reads the id from the record that save returns, not from the board passed in.
        run([&](DbContext &s) { stored = BoardStore(s).save(board, m_now); });
        return stored.id;
    }

    QList<int> currentIds(int userId, int branchId)
    {
        QList<TCBBoardSub> boards;
        // For example, with m_now at 15:00 the window opens at 00:00 seven calendar days earlier
        // and closes at m_now.
        const QDateTime from = m_now.date().addDays(-7).startOfDay();
        run([&](DbContext &s) { boards = BoardStore(s).currentFor(userId, branchId, from, m_now); });
        QList<int> ids;
        for (const TCBBoardSub &board : boards)
            ids << board.id;
        return ids;
    }

    // Fixed, so the window edges never depend on the clock.
    const QDateTime m_now = QDateTime(QDate(2026, 5, 20), QTime(15, 0));
};

TEST_P(BoardStoreTest, DepartmentAudienceMatchesTheListedDepartmentsOnly)
{
    // Type 3 matches the branch against the comma list of departments.
    const int id = save(3, QStringLiteral(",5,12,"), m_now.addSecs(-60));
    EXPECT_EQ(currentIds(100, 5), QList<int>{id});
    EXPECT_EQ(currentIds(100, 12), QList<int>{id});
    // Branch 1 lies under 12 but is not listed, so it gets nothing.
    EXPECT_EQ(currentIds(100, 1), QList<int>{}); // a child of 12
    // A user id of 12 does not count, because type 3 compares only the branch.
    EXPECT_EQ(currentIds(12, 2), QList<int>{}); // a user id is not a department
    // ",125," is not in ",5,12,", so the digits 12 inside 125 do not match.
    EXPECT_EQ(currentIds(100, 125), QList<int>{});
}

TEST_P(BoardStoreTest, PersonAudienceAndEverybody)
{
    const int persons = save(1, QStringLiteral(",7,"), m_now.addSecs(-60));
    const int everybody = save(0, QString(), m_now.addSecs(-120));
    // The newest hint comes first: the board from 60 seconds ago precedes the one from 120 seconds
    // ago.
    EXPECT_EQ(currentIds(7, 1), QList<int>({persons, everybody}));
    // Type 1 lists user ids, so branch 7 does not match ",7," for user 70.
    EXPECT_EQ(currentIds(70, 7), QList<int>{everybody});
}

TEST_P(BoardStoreTest, LoginListCoversSevenDaysFromTheStartOfTheDayUntilNow)
{
    // A hint exactly on the window's start is included and one a second earlier is not.
    const int weekAgo = save(0, {}, m_now.date().addDays(-7).startOfDay());
    save(0, {}, m_now.date().addDays(-7).startOfDay().addSecs(-1));
    const int today = save(0, {}, m_now.date().startOfDay());
    save(0, {}, m_now.addSecs(1));
    // Midnight today is included but a second after m_now is not, and the newer hint comes first.
    EXPECT_EQ(currentIds(1, 1), QList<int>({today, weekAgo}));
}

TEST_P(BoardStoreTest, QueryHasNoWindowAndKeepsTheAudience)
{
    const int old = save(0, {}, m_now.addDays(-8), QStringLiteral("old news"));
    save(1, QStringLiteral(",3,"), m_now.addDays(-8), QStringLiteral("old news for 3"));
    TCBBoardCon conditions{};
    conditions.Title.set(QStringLiteral("OLD"));
    QList<TCBBoardSub> found;
    // query(conditions, 1, 1) searches for user 1 in branch 1. The type 1 board for user 3 is left
    // out, although the eight-day age is no bar.
    run([&](DbContext &s) { found = BoardStore(s).query(conditions, 1, 1); });
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].id, old);
    // FromID comes back as 0 from a query, while the names are kept.
    EXPECT_EQ(found[0].FromID, 0);
    EXPECT_EQ(found[0].FromName.text(), QStringLiteral("author"));
    EXPECT_EQ(found[0].WhoName.text(), QStringLiteral("who"));
    EXPECT_EQ(fromWireDate(found[0].HintDate), m_now.addDays(-8));

    // Both date bounds equal the hint, so a match proves they are inclusive.
    conditions.BeginDate1 = toWireDate(m_now.addDays(-8));
    conditions.BeginDate2 = toWireDate(m_now.addDays(-8));
    conditions.FromName.set(QStringLiteral("auth"));
    // "%" gets no wildcard meaning and matches only a literal percent sign.
    conditions.WhoName.set(QStringLiteral("%"));
    run([&](DbContext &s) { found = BoardStore(s).query(conditions, 1, 1); });
    EXPECT_TRUE(found.isEmpty()); // "%" is looked for literally
    // The fragments "auth" and "wh" match "author" and "who".
    conditions.WhoName.set(QStringLiteral("wh"));
    run([&](DbContext &s) { found = BoardStore(s).query(conditions, 1, 1); });
    EXPECT_EQ(found.size(), 1); // bounds are inclusive
}

TEST_P(BoardStoreTest, ChangeKeepsIdAndCreateDateFromTheRecord)
{
    const int id = save(0, {}, m_now);
    std::optional<TCBBoardMSG> stored;
    run([&](DbContext &s) { stored = BoardStore(s).read(id); });
    ASSERT_TRUE(stored.has_value());
    // The board was saved without a CreateDate, so the store stamped it with m_now.
    EXPECT_EQ(fromWireDate(stored->CreateDate), m_now);

    TCBBoardMSG change = *stored;
    change.Title.set(QStringLiteral("changed"));
    change.CreateDate = toWireDate(m_now.addDays(-3));
    run([&](DbContext &s) {
        BoardStore store(s);
        // Saved a day after m_now, the change still keeps the CreateDate it carries, three days
        // back.
        store.save(change, m_now.addDays(1));
        stored = store.read(id);
    });
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->Title.text(), QStringLiteral("changed"));
    EXPECT_EQ(fromWireDate(stored->CreateDate), m_now.addDays(-3));
    EXPECT_EQ(longTextBytes(stored->Content, stored->Length), QByteArray("body"));

    std::optional<BoardAudience> audience;
    run([&](DbContext &s) {
        BoardStore store(s);
        // The audience is read before the removal, and it reports author 9.
        audience = store.audience(id);
        store.remove(id);
        stored = store.read(id);
    });
    ASSERT_TRUE(audience.has_value());
    EXPECT_EQ(audience->fromId, 9);
    EXPECT_FALSE(stored.has_value());
}

TEST(BoardAudience, IncludesByTypeAndCommaList)
{
    // The second value is the type and the third the list: type 0 includes anyone, type 3 matches
    // the branch, type 1 matches the user, and the match is exact between commas.
    EXPECT_TRUE((BoardAudience{1, 0, {}}).includes(5, 5));
    EXPECT_TRUE((BoardAudience{1, 3, QStringLiteral(",5,12,")}).includes(99, 12));
    EXPECT_FALSE((BoardAudience{1, 3, QStringLiteral(",5,12,")}).includes(12, 1));
    EXPECT_TRUE((BoardAudience{1, 1, QStringLiteral(",7,")}).includes(7, 1));
    EXPECT_FALSE((BoardAudience{1, 1, QStringLiteral(",70,")}).includes(7, 1));
    // Type 2 with ",7," matches neither user 7 nor branch 7.
    EXPECT_FALSE((BoardAudience{1, 2, QStringLiteral(",7,")}).includes(7, 7));
}

INSTANTIATE_ON_ENGINES(BoardStoreTest);

} // namespace
