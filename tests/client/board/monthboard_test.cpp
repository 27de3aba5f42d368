/*
 * Exercises the month model, which lays one month's days over numbered cells, files plan headlines
 * into them and emits month requests and alerts. The fixture pins the clock to 15 September 2010,
 * 09:00, sets its own id to 7, records every monthRequested and alertRequested emission and builds
 * September before each test. September 2010 begins in cell 4, so day d sits in cell d + 3. Tests
 * feed plans through ProcessCBPlan and ProcessDelCBPlan, move between months with setQueryDate and
 * read cells, captions and labels back.
 */
#include "monthboard.h"

#include "boardtexts.h"
#include "texts.h"
#include "wiredate.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace board;

namespace {

const QDateTime kNow(QDate(2010, 9, 15), QTime(9, 0));

struct MonthBoardModel : testing::Test {
    MonthBoard model;
    QList<TCBUpdateWho> requests;
    QStringList alerts;

    void SetUp() override
    {
        model.setClock([] { return kNow; });
        model.setOwnId(7);
        QObject::connect(&model, &MonthBoard::monthRequested, [this](const TCBUpdateWho &w) { requests.append(w); });
        QObject::connect(&model, &MonthBoard::alertRequested,
                         [this](const QString &title, const QString &text, int id) {
                             // Each alert is flattened into "title|text|id" so that a whole
                             // sequence can be compared as one QStringList.
                             alerts.append(QStringLiteral("%1|%2|%3").arg(title, text).arg(id));
                         });
        // Every test therefore starts on September 2010 with today's caption in cell 18; tests
        // that need another start call ClearAll first.
        model.CreateCapiton(kNow.date());
    }

    // Builds a September 2010 plan on the given day; the trailing space in ToName does not reach
    // the node text, which the expectations below show as "张三:".
    static TCBPlan plan(int id, int day, int status, int typeId = 0, QTime at = QTime(10, 30))
    {
        TCBPlan p{};
        p.id = id;
        p.ToName.set(QStringLiteral("张三 "));
        p.Title.set(QStringLiteral("plan %1").arg(id));
        p.BeginDate = toWireDate(QDateTime(QDate(2010, 9, day), at));
        p.TheYear = 2010;
        p.TheMonth = 9;
        p.TheDay = day;
        p.TheCell = 99; // never trusted: the cell follows from BeginDate
        p.Status = status;
        p.TypeID = typeId;
        return p;
    }

    // Lists a cell's plan ids from top to bottom; the caption stub is held in caption, apart from
    // plans.
    QList<int> idsIn(int cell) const
    {
        QList<int> ids;
        for (const PlanNode &n : model.cell(cell).plans)
            ids.append(n.data.id);
        return ids;
    }
};

} // namespace

TEST_F(MonthBoardModel, MonthsStartingOnEachWeekdayAndALeapFebruary)
{
    struct Case {
        int year, month, firstCell, lastCell;
    };
    // firstCell runs from 1 to 7, one month for each starting weekday, and lastCell = firstCell +
    // days − 1, e.g. January 2010 spans 31 days from cell 6 to 36 and the leap February 2012 spans
    // 29 days from cell 4 to 32.
    const Case cases[] = {
        {2010, 8, 1, 31}, {2010, 2, 2, 29}, {2010, 6, 3, 32}, {2010, 9, 4, 33},
        {2010, 4, 5, 34}, {2010, 1, 6, 36}, {2010, 5, 7, 37}, {2012, 2, 4, 32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
        model.ClearAll();
        model.CreateCapiton(QDate(c.year, c.month, 1));
        for (int n = 1; n <= kCellCount; ++n) {
            const bool used = n >= c.firstCell && n <= c.lastCell;
            // ASSERT stops at the first wrong cell, so the stub checks below never read a caption
            // from a cell that should be empty.
            ASSERT_EQ(!model.cell(n).isEmpty(), used) << "cell " << n;
            if (used) {
                const TCBPlan &stub = model.cell(n).caption->data;
                EXPECT_EQ(stub.TheDay, n - c.firstCell + 1);
                EXPECT_EQ(stub.Status, -1);
                EXPECT_EQ(fromWireDate(stub.BeginDate), QDateTime(QDate(c.year, c.month, stub.TheDay), QTime(0, 0)));
            }
        }
        EXPECT_EQ(model.lDate(), QStringLiteral("%1-%2").arg(c.year).arg(c.month));
    }
}

TEST_F(MonthBoardModel, CaptionsFollowLanguageAndWidth)
{
    // Today's caption carries the marker, and ToDayTree reports its cell: 15 + 3 = 18.
    EXPECT_EQ(model.cell(18).caption->text, QStringLiteral("9月15日 今天 "));
    EXPECT_TRUE(model.cell(18).today);
    EXPECT_EQ(model.ToDayTree(), 18);
    EXPECT_EQ(model.cell(4).caption->text, QStringLiteral("9月1日"));
    EXPECT_FALSE(model.cell(4).tooltip.isEmpty());
    EXPECT_TRUE(model.lRong().startsWith(QStringLiteral("农历")));

    // Each setting is checked on a month rebuilt with ClearAll and CreateCapiton.
    model.ClearAll();
    model.setLanguage(texts::English);
    model.CreateCapiton(kNow.date());
    EXPECT_EQ(model.cell(4).caption->text, getStrMonth(QString(), texts::English, 9, 1, 750));
    EXPECT_TRUE(model.cell(18).caption->text.endsWith(QStringLiteral(" Today ")));
    EXPECT_TRUE(model.lRong().isEmpty());

    model.ClearAll();
    // At width 500 the day caption shrinks to the bare day number; weekday captions still use one
    // character at width 400 and the full name at 401.
    model.setWindowWidth(500);
    model.CreateCapiton(kNow.date());
    EXPECT_EQ(model.cell(4).caption->text, QStringLiteral("1"));
    EXPECT_EQ(weekdayCaption(texts::SimplifiedChinese, 0, 400), QStringLiteral("日"));
    EXPECT_EQ(weekdayCaption(texts::SimplifiedChinese, 6, 401), QStringLiteral("星期六"));
}

TEST_F(MonthBoardModel, OpenPlansNewestFirstDonePlansLast)
{
    // Inserting ids 1 to 4 with statuses 0, 1, 2, 0 gives [1], then [2,1], then [2,1,3], then
    // [4,2,1,3]: each open plan goes to the top and the status-2 plan goes last.
    const int cell = 20; // 17 September
    model.ProcessCBPlan(plan(1, 17, 0));
    model.ProcessCBPlan(plan(2, 17, 1));
    model.ProcessCBPlan(plan(3, 17, 2));
    model.ProcessCBPlan(plan(4, 17, 0));
    EXPECT_EQ(idsIn(cell), (QList<int>{4, 2, 1, 3}));
    const QList<PlanNode> &nodes = model.cell(cell).plans;
    EXPECT_EQ(nodes[0].imageIndex, kImageWaiting);
    EXPECT_EQ(nodes[1].imageIndex, kImageDoing);
    EXPECT_EQ(nodes[3].imageIndex, kImageDone);
    EXPECT_EQ(nodes[0].stateIndex, kPlanState);
    EXPECT_EQ(nodes[0].text, QStringLiteral("张三:plan 4(10:30:00)"));
    // None of these plans falls on 15 September, so no alert of the day is raised.
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(MonthBoardModel, PriorityNamesFollowTheTime)
{
    const QString names[] = {QString(), QStringLiteral("普通"), QStringLiteral("较急"), QStringLiteral("紧急")};
    const QString english[] = {QString(), QStringLiteral(" Normal"), QStringLiteral(" High"),
                               QStringLiteral(" Urgent")};
    // Priority 0 adds no suffix; priorities 1 to 3 append a name, with a leading space in English
    // and none in Chinese.
    for (int priority = 0; priority < 4; ++priority) {
        TCBPlan p = plan(priority + 1, 17, 0);
        p.priority = priority;
        const QString node = QStringLiteral("张三:plan %1(10:30:00)").arg(priority + 1);
        EXPECT_EQ(planNodeText(p, texts::SimplifiedChinese), node + names[priority]);
        EXPECT_EQ(planNodeText(p, texts::English), node + english[priority]);
    }
}

TEST_F(MonthBoardModel, AlertTitleOfTheDayInEachLanguage)
{
    struct Case {
        int base;
        int status;
        const char16_t *title;
    };
    const Case cases[] = {
        {texts::SimplifiedChinese, 0, u"今天待办"},
        {texts::SimplifiedChinese, 1, u"今天正办"},
        {texts::English, 0, u"Today WillDo"},
        {texts::English, 1, u"Today Doing"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(todayAlertTitle(plan(1, 15, c.status), c.base), QString::fromUtf16(c.title)) << c.base << c.status;
}

TEST_F(MonthBoardModel, UpdatedHeadlinesKeepTheirPlaceOrMove)
{
    const int cell = 20;
    // Three open plans arrive, each going to the top, so the list starts as [3, 2, 1].
    for (int id : {1, 2, 3})
        model.ProcessCBPlan(plan(id, 17, 0));
    ASSERT_EQ(idsIn(cell), (QList<int>{3, 2, 1}));

    // An update with TypeID -2 is applied where the node stands: order and shown text stay, while
    // the stored data and the icon take the new values.
    TCBPlan progress = plan(2, 17, 1, -2);
    progress.Title.set(QStringLiteral("renamed"));
    model.ProcessCBPlan(progress);
    EXPECT_EQ(idsIn(cell), (QList<int>{3, 2, 1}));
    EXPECT_EQ(model.cell(cell).plans[1].imageIndex, kImageDoing);
    EXPECT_EQ(model.cell(cell).plans[1].text, QStringLiteral("张三:plan 2(10:30:00)")) << "the node keeps its text";
    EXPECT_EQ(model.cell(cell).plans[1].data.Title.text(), QStringLiteral("renamed"));

    // With TypeID -2 and status 2 the node leaves its place and goes last, as a new finished plan
    // would.
    model.ProcessCBPlan(plan(3, 17, 2, -2));
    EXPECT_EQ(idsIn(cell), (QList<int>{2, 1, 3})) << "a finished plan moves to the end";

    // With TypeID 0 the node is rebuilt from the new title and moved to the top.
    TCBPlan changed = plan(1, 17, 0, 0);
    changed.Title.set(QStringLiteral("new text"));
    model.ProcessCBPlan(changed);
    EXPECT_EQ(idsIn(cell), (QList<int>{1, 2, 3})) << "a plain headline replaces the node at the top";
    EXPECT_EQ(model.cell(cell).plans[0].text, QStringLiteral("张三:new text(10:30:00)"));
}

TEST_F(MonthBoardModel, DeletionAndHeadlinesOfAnotherMonth)
{
    model.ProcessCBPlan(plan(1, 17, 0));
    model.ProcessCBPlan(plan(2, 17, 0));
    model.ProcessDelCBPlan(plan(1, 17, 0));
    EXPECT_EQ(idsIn(20), (QList<int>{2}));
    // An id that is not on the board leaves the cell unchanged.
    model.ProcessDelCBPlan(plan(42, 17, 0));
    EXPECT_EQ(idsIn(20), (QList<int>{2}));

    // The first two are turned away by TheYear or TheMonth; the third keeps 2010-9 in those
    // fields, but its BeginDate is 2 October, so it is dropped as well.
    TCBPlan otherYear = plan(5, 17, 0);
    otherYear.TheYear = 2011;
    TCBPlan otherMonth = plan(6, 17, 0);
    otherMonth.TheMonth = 10;
    TCBPlan dayOutsideMonth = plan(7, 17, 0);
    dayOutsideMonth.BeginDate = toWireDate(QDateTime(QDate(2010, 10, 2), QTime(8, 0)));
    for (const TCBPlan &p : {otherYear, otherMonth, dayOutsideMonth})
        model.ProcessCBPlan(p);
    for (int n = 1; n <= kCellCount; ++n)
        EXPECT_EQ(model.cell(n).plans.size(), n == 20 ? 1 : 0) << n;
}

TEST_F(MonthBoardModel, EmptyCellGetsAShortCaption)
{
    // With no caption built yet, the arriving plan creates a short month-day caption for its cell.
    model.ClearAll();
    model.ProcessCBPlan(plan(1, 17, 0));
    ASSERT_FALSE(model.cell(20).isEmpty());
    EXPECT_EQ(model.cell(20).caption->text, QStringLiteral("9-17"));
    EXPECT_EQ(model.cell(20).caption->stateIndex, kCaptionState);
}

TEST_F(MonthBoardModel, OpenPlansOfTodayRaiseTheAlertOfTheDay)
{
    // Only plans 1 and 2 are today's with status 0 or 1; plan 3 has status 2 and plan 4 is on the
    // 16th, so exactly two alerts follow.
    model.ProcessCBPlan(plan(1, 15, 0));
    model.ProcessCBPlan(plan(2, 15, 1));
    model.ProcessCBPlan(plan(3, 15, 2));
    model.ProcessCBPlan(plan(4, 16, 0));
    model.ProcessCBPlan(plan(2, 15, 1, -2)); // in place: no second alert
    EXPECT_EQ(alerts, (QStringList{QStringLiteral("今天待办|plan 1|1"), QStringLiteral("今天正办|plan 2|2")}));
}

TEST_F(MonthBoardModel, NavigationRebuildsAndAsksForTheMonth)
{
    model.ProcessCBPlan(plan(1, 17, 0));
    // setQueryDate moves by the given number of months from the month shown, while 0 returns to
    // today's month: +1 reaches October, -3 from there reaches July, and 0 brings back September.
    model.setQueryDate(1);
    EXPECT_EQ(model.lDate(), QStringLiteral("2010-10"));
    // October does not hold today, so ToDayTree gives 0, and the rebuilt month no longer holds the
    // plan of 17 September.
    EXPECT_EQ(model.ToDayTree(), 0);
    EXPECT_TRUE(model.cell(20).plans.isEmpty());
    model.setQueryDate(-3);
    EXPECT_EQ(model.lDate(), QStringLiteral("2010-7"));
    model.setQueryDate(0);
    EXPECT_EQ(model.lDate(), QStringLiteral("2010-9"));
    EXPECT_EQ(model.ToDayTree(), 18);

    // Each move emits one monthRequested that carries the own id 7 and the new year and month.
    ASSERT_EQ(requests.size(), 3);
    const int expected[][2] = {{2010, 10}, {2010, 7}, {2010, 9}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i].ID, 7);
        EXPECT_EQ(requests[i].TheYear, expected[i][0]);
        EXPECT_EQ(requests[i].TheMonth, expected[i][1]);
    }

    // Headlines of the month left behind no longer land.
    model.setQueryDate(1);
    model.ProcessCBPlan(plan(2, 17, 0));
    for (int n = 1; n <= kCellCount; ++n)
        EXPECT_TRUE(model.cell(n).plans.isEmpty());
}

TEST_F(MonthBoardModel, YearBoundary)
{
    model.ClearAll();
    model.CreateCapiton(QDate(2010, 12, 1));
    // Moving one month on from December 2010 has to carry into the next year.
    model.setQueryDate(1);
    EXPECT_EQ(model.lDate(), QStringLiteral("2011-1"));
    EXPECT_EQ(requests.last().TheYear, 2011);
    EXPECT_EQ(requests.last().TheMonth, 1);
    EXPECT_FALSE(model.cell(37).isEmpty()) << "January 2011 starts on a Saturday and uses cell 37";
}
