/*
 * Checks server rules that need no database. It covers membership and parsing of comma-delimited
 * id lists, and the department subtree walk over parent links, including a loop in them. It also
 * covers how a picker's level sets the departments it reaches, and how plan notices and monthly
 * summary messages are filled for each language. The tree helper turns (id, parent) pairs into
 * Branch records, so each case can state its hierarchy inline.
 */
#include "qtprinters.h"

#include <departmenttree.h>
#include <idlist.h>
#include <pickerrights.h>
#include <planmessages.h>
#include <records.h>

#include <gtest/gtest.h>

namespace {

// Other Branch fields stay value-initialised. The cases use parent 0 for top-level departments.
QList<Branch> tree(const QList<std::pair<int, int>> &idAndParent)
{
    QList<Branch> branches;
    for (const auto &[id, parent] : idAndParent) {
        Branch branch{};
        branch.ID = id;
        branch.ParentID = parent;
        branches << branch;
    }
    return branches;
}

// A match needs the id enclosed by commas on both sides. ",30," holds 3 only as a digit of 30, and
// "3," lacks the leading comma, so both are refused.
TEST(IdList, MembershipNeedsBothCommas)
{
    EXPECT_TRUE(idlist::contains(u",3,7,", 3));
    EXPECT_TRUE(idlist::contains(u",3,7,", 7));
    EXPECT_FALSE(idlist::contains(u",30,", 3));
    EXPECT_FALSE(idlist::contains(u"3,", 3));
}

// Empty input parses to an empty list, not to a failure. A letter, a space before a digit or a
// plus sign makes the whole parse fail rather than skipping that entry.
TEST(IdList, ParseAcceptsDecimalIdsOnly)
{
    EXPECT_EQ(idlist::parse(u",5,12,"), std::optional<QList<int>>({5, 12}));
    EXPECT_EQ(idlist::parse(u""), std::optional<QList<int>>(QList<int>{}));
    EXPECT_FALSE(idlist::parse(u",5,x,").has_value());
    EXPECT_FALSE(idlist::parse(u",5, 6,").has_value());
    EXPECT_FALSE(idlist::parse(u",+5,").has_value());
}

TEST(DepartmentTree, ALoopInTheParentDataEnds)
{
    // 1 > 2 > 3 > 1 again, 4 below 2, 5 elsewhere.
    const QList<Branch> branches = tree({{1, 3}, {2, 1}, {3, 2}, {4, 2}, {5, 0}});
    // From 2 the walk yields 2, then its children 3 and 4, then 1 (the child of 3), and stops
    // instead of coming back to 2. An id with no row, such as 99, still yields itself alone.
    EXPECT_EQ(departmenttree::withDescendants(branches, 2), QList<int>({2, 3, 4, 1}));
    EXPECT_EQ(departmenttree::withDescendants(branches, 5), QList<int>({5}));
    EXPECT_EQ(departmenttree::withDescendants(branches, 99), QList<int>({99}));
}

// With 2 passed as the department, level 3 reaches every department, even the unrelated 4. Level 2
// reaches 2 and its descendant 3 but not the parent 1. Levels 0, 1 and 7 reach only 2 itself.
TEST(PickerRights, LevelsWidenTheReach)
{
    const QList<Branch> branches = tree({{1, 0}, {2, 1}, {3, 2}, {4, 0}});
    const PickerRights everything = PickerRights::forLevel(3, 2, branches);
    EXPECT_TRUE(everything.reachesEveryDepartment());
    EXPECT_TRUE(everything.allowsDepartment(4));

    const PickerRights below = PickerRights::forLevel(2, 2, branches);
    EXPECT_FALSE(below.reachesEveryDepartment());
    EXPECT_TRUE(below.allowsDepartment(2));
    EXPECT_TRUE(below.allowsDepartment(3));
    EXPECT_FALSE(below.allowsDepartment(1));

    for (int level : {0, 1, 7}) {
        const PickerRights own = PickerRights::forLevel(level, 2, branches);
        EXPECT_TRUE(own.allowsDepartment(2)) << level;
        EXPECT_FALSE(own.allowsDepartment(3)) << level;
    }
}

// The notice has no id, log id or send ticket of its own. It addresses recipient 7, carries the
// plan's id, and takes the plan title as its content, with fixed sender and title texts for
// language 10000.
TEST(PlanMessages, NoticeCarriesThePlanAndTheSystemSender)
{
    TCBPlan plan{};
    plan.id = 12;
    plan.Title.set(QStringLiteral("月报"));
    const TCBMsg notice =
        planmessages::notice(10000, planmessages::NewPlanNotice, 7, plan, QDateTime::currentDateTime());
    EXPECT_EQ(notice.id, 0);
    EXPECT_EQ(notice.toObj, 7);
    EXPECT_EQ(notice.Planid, 12);
    EXPECT_EQ(notice.Logid, 0);
    EXPECT_EQ(notice.SendTicket, 0u);
    EXPECT_EQ(notice.Content.text(), QStringLiteral("月报"));
    EXPECT_EQ(notice.FromObj.text(), QStringLiteral("系统"));
    EXPECT_EQ(notice.Title.text(), QStringLiteral("你有新的工作!请查看"));
}

TEST(PlanMessages, MonthSummaryTextsInEachLanguage)
{
    // Chinese and Japanese run the parts together; English separates them.
    struct Case {
        int language;
        int month;
        const char16_t *title;
        const char16_t *content;
        const char16_t *sender;
    };
    const Case cases[] = {
        {10000, 5, u"5月份工作状态统计", u"待办:3正办:1办完:4暂停件数:0合计件数:8", u"系统"},
        {30000, 5, u"5月份工作狀態統計", u"待辦:3正辦:1辦完:4暫停件數:0合計件數:8", u"系統"},
        {20000, 12, u"12 Month Plan Status Report", u"WillDo:3, Doing:1, Done:4, Hold:0, Total:8", u"System"},
    };
    // The counts are positional: 3 + 1 + 4 + 0 = 8 is the total passed, and every text shows them
    // in that same order.
    const planmessages::MonthCounts counts{3, 1, 4, 0, 8};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        const TCBMsg message = planmessages::monthSummary(c.language, 7, c.month, counts, QDateTime::currentDateTime());
        EXPECT_EQ(message.Title.text(), QString::fromUtf16(c.title));
        EXPECT_EQ(message.Content.text(), QString::fromUtf16(c.content));
        EXPECT_EQ(message.FromObj.text(), QString::fromUtf16(c.sender));
        // Each summary gets type id -1 whatever its language.
        EXPECT_EQ(message.TypeID, -1);
        EXPECT_EQ(message.toObj, 7);
    }
}

} // namespace
