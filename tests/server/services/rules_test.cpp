#include "qtprinters.h"

#include <departmenttree.h>
#include <idlist.h>
#include <pickerrights.h>
#include <planmessages.h>
#include <records.h>

#include <gtest/gtest.h>

namespace {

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

TEST(IdList, MembershipNeedsBothCommas)
{
    EXPECT_TRUE(idlist::contains(u",3,7,", 3));
    EXPECT_TRUE(idlist::contains(u",3,7,", 7));
    EXPECT_FALSE(idlist::contains(u",30,", 3));
    EXPECT_FALSE(idlist::contains(u"3,", 3));
}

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
    EXPECT_EQ(departmenttree::withDescendants(branches, 2), QList<int>({2, 3, 4, 1}));
    EXPECT_EQ(departmenttree::withDescendants(branches, 5), QList<int>({5}));
    EXPECT_EQ(departmenttree::withDescendants(branches, 99), QList<int>({99}));
}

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

TEST(PlanMessages, NoticeCarriesThePlanAndTheSystemSender)
{
    TCBPlan plan{};
    plan.id = 12;
    plan.Title.set(QStringLiteral("月报"));
    const TCBMsg notice = planmessages::notice(10000, planmessages::NewPlanNotice, 7, plan, QDateTime::currentDateTime());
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
    const planmessages::MonthCounts counts{3, 1, 4, 0, 8};
    const QDateTime now = QDateTime::currentDateTime();
    const TCBMsg zh = planmessages::monthSummary(10000, 7, 5, counts, now);
    EXPECT_EQ(zh.Title.text(), QStringLiteral("5月份工作状态统计"));
    EXPECT_EQ(zh.Content.text(), QStringLiteral("待办:3正办:1办完:4暂停件数:0合计件数:8"));
    EXPECT_EQ(zh.TypeID, -1);
    EXPECT_EQ(zh.toObj, 7);
    const TCBMsg en = planmessages::monthSummary(20000, 7, 12, counts, now);
    EXPECT_EQ(en.Title.text(), QStringLiteral("12MonthPlan Status Report"));
    EXPECT_EQ(en.Content.text(), QStringLiteral("WillDo:3Doing:1Done:4Hold:0Total:8"));
    EXPECT_EQ(en.FromObj.text(), QStringLiteral("System"));
}

} // namespace
