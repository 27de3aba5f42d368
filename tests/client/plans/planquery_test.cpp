/*
 * Checks the functions behind plan search and status statistics. queryRecord and queryConRecord
 * turn form values into wire query records, and planRows, planIds, statusRows and the column
 * helpers turn result sets into table rows. No server is involved; each test builds its input and
 * compares fields directly.
 */
#include "planquery.h"

#include "wiredate.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cstring>

using namespace plans;

namespace {

QDateTime at(int y, int m, int d, int h, int min, int s)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// A text lookup that returns "t" plus the id, so the expected rows show which text id each cell
// asked for.
QString text(int n)
{
    return QStringLiteral("t%1").arg(n);
}

} // namespace

TEST(PlanQueryRecord, BoundsLieJustOutsideTheChosenDays)
{
    PlanQueryForm form{QDate(2010, 9, 1),
                       QDate(2010, 9, 30),
                       QStringLiteral(" ann "),
                       QStringLiteral("周报 "),
                       QStringLiteral("boss"),
                       {},
                       kNoStatus};
    const TCBQuery query = queryRecord(form, 7);
    // The search bounds lie outside the chosen days: one second before 1 September and midnight
    // after 30 September. Plans on both end days therefore fall strictly between them.
    EXPECT_EQ(fromWireDate(query.BeginDate), at(2010, 8, 31, 23, 59, 59));
    EXPECT_EQ(fromWireDate(query.EndDate), at(2010, 10, 1, 0, 0, 0));
    // Names and title are trimmed, an empty department stays empty, and kNoStatus becomes -1.
    EXPECT_EQ(query.ToName.text(), QStringLiteral("ann"));
    EXPECT_EQ(query.Title.text(), QStringLiteral("周报"));
    EXPECT_EQ(query.FromName.text(), QStringLiteral("boss"));
    EXPECT_TRUE(query.DeptName.isEmpty());
    EXPECT_EQ(query.Status, -1);
    EXPECT_EQ(query.ID, 7);

    form.status = 2;
    // Fifteen Han characters make 30 GBK bytes; ToName must report size 20 after the cut.
    form.toName = QString(15, QChar(0x4E2D));
    const TCBQuery cut = queryRecord(form, 7);
    EXPECT_EQ(cut.Status, 2);
    EXPECT_EQ(cut.ToName.size(), 20);
}

TEST(StatusStatisticsRecord, DatesOnlyWhenTicked)
{
    StatusQueryForm form{QDate(2010, 9, 1), QDate(2010, 9, 30), false, QStringLiteral(" Sales "),
                         QStringLiteral("ann")};
    const TCBQueryCon without = queryConRecord(form);
    // With dates unticked, BeginDate1 is -1.0. With dates ticked, the range is inclusive, from
    // midnight of the first day to 23:59:59 of the last.
    EXPECT_EQ(without.BeginDate1, -1.0);
    EXPECT_EQ(without.typeID, 0);
    EXPECT_EQ(without.DeptName.text(), QStringLiteral("Sales"));
    EXPECT_EQ(without.UserName.text(), QStringLiteral("ann"));

    form.useDates = true;
    const TCBQueryCon with = queryConRecord(form);
    EXPECT_EQ(fromWireDate(with.BeginDate1), at(2010, 9, 1, 0, 0, 0));
    EXPECT_EQ(fromWireDate(with.BeginDate2), at(2010, 9, 30, 23, 59, 59));
}

TEST(PlanQueryResults, RowsShowStatusTextsAndContentToItsEnd)
{
    PlanResultSet set;
    for (int status : {0, 1, 2, 3, -1}) {
        TCBPlanAll plan;
        std::memset(&plan, 0, sizeof plan);
        plan.CBPlan.id = 100 + status;
        plan.CBPlan.Status = status;
        plan.CBPlan.BeginDate = toWireDate(at(2010, 9, 1, 9, 0, 0));
        plan.CBPlan.ToName.set(QStringLiteral("ann"));
        plan.CBPlan.Title.set(QStringLiteral("周报"));
        plan.CBPlan.FromName.set(QStringLiteral("boss"));
        // Content holds a NUL at byte 3, so the row must show only "abc".
        setLongText(plan.Content, plan.Length, QByteArray("abc\0def", 7));
        set.rows.append(plan);
    }
    const QList<QStringList> rows = planRows(set, text);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], (QStringList{"2010-09-01", "ann", "周报", "abc", "t28", "boss"}));
    const QStringList statuses{rows[0][4], rows[1][4], rows[2][4], rows[3][4], rows[4][4]};
    // Statuses 1 and 2 get their own texts; 0, 3 and -1 all get the same text as status 0.
    EXPECT_EQ(statuses, (QStringList{"t28", "t29", "t30", "t28", "t28"}));
    // Ids come back in row order, each 100 plus its status.
    EXPECT_EQ(planIds(set), (QList<int>{100, 101, 102, 103, 99}));
    EXPECT_EQ(planColumns(text), (QStringList{"t21", "t86", "t263", "t244", "t23", "t254"}));
}

TEST(StatusStatisticsResults, OneRowPerPerson)
{
    StatusResultSet set;
    TCBStatus s;
    std::memset(&s, 0, sizeof s);
    s.DeptName.set(QStringLiteral("销售部"));
    s.toName.set(QStringLiteral("ann"));
    s.nodo = 1;
    s.doing = 2;
    s.done = 3;
    s.stop = 0;
    s.allCount = 6;
    set.rows.append(s);
    // Columns run department, person, then the nodo, doing, done, stop and allCount counts.
    EXPECT_EQ(statusRows(set), (QList<QStringList>{{"销售部", "ann", "1", "2", "3", "0", "6"}}));
    EXPECT_EQ(statusColumns(text).size(), 7);
}
