/*
 * Checks the reminder that picks, from one day's plans, those starting within the next minute. It
 * also checks that running this check on repeated ticks kPlanAlertIntervalMs apart announces a
 * plan at least once and at most twice.
 */
#include "planreminder.h"

#include "wiredate.h"

#include <gtest/gtest.h>

using namespace board;

TEST(MonthBoardReminder, AnnouncesPlansStartingWithinTheNextMinute)
{
    DayCell today;
    PlanNode node;
    node.data.id = 9;
    node.data.BeginDate = toWireDate(QDateTime(QDate(2010, 9, 15), QTime(10, 0)));
    today.plans.append(node);

    struct Case {
        QTime now;
        bool due;
    };
    // For a 10:00 start, 9:58:59 is 61 seconds ahead and not due, while 9:59:01 (59 seconds) and
    // 9:59:59 (one second) are due; at 10:00:30 the start has already passed.
    const Case cases[] = {
        {QTime(9, 58, 59), false}, {QTime(9, 59, 1), true},
        {QTime(9, 59, 59), true},  {QTime(10, 0, 0), false}, // m = 0 is not within the window
        {QTime(10, 0, 30), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.now.toString().toStdString());
        const QList<TCBPlan> due = plansStartingSoon(today, QDateTime(QDate(2010, 9, 15), c.now));
        ASSERT_EQ(due.size(), c.due ? 1 : 0);
        if (c.due) {
            EXPECT_EQ(due.first().id, 9);
        }
    }
}

TEST(MonthBoardReminder, ThirtyOneSecondTicksAnnounceOnceOrTwice)
{
    DayCell today;
    PlanNode node;
    node.data.BeginDate = toWireDate(QDateTime(QDate(2010, 9, 15), QTime(10, 0)));
    today.plans.append(node);
    // Start offsets from 0 to 30 seconds, in steps of 5, shift the tick phase; a one-minute window
    // holds one or two ticks that are 31 seconds apart, never none and never three.
    for (int offset = 0; offset < 31; offset += 5) {
        int announced = 0;
        QDateTime tick(QDate(2010, 9, 15), QTime(9, 57, 0));
        tick = tick.addSecs(offset);
        for (; tick.time() < QTime(10, 1); tick = tick.addMSecs(kPlanAlertIntervalMs))
            announced += int(plansStartingSoon(today, tick).size());
        EXPECT_GE(announced, 1) << offset;
        EXPECT_LE(announced, 2) << offset;
    }
}
