/*
 * Finds today's plans that are due to begin within the coming minute.
 */
#include "planreminder.h"

#include "wiredate.h"

namespace board {

QList<TCBPlan> plansStartingSoon(const DayCell &todayCell, const QDateTime &now)
{
    QList<TCBPlan> due;
    const double nowDays = toWireDate(now);
    for (const PlanNode &node : todayCell.plans) {
        // The factor 24*60 shows that wire dates count days, so this gives the minutes left until
        // the plan begins.
        const double minutes = (node.data.BeginDate - nowDays) * 24 * 60;
        if (minutes > 0 && minutes < 1)
            due.append(node.data);
    }
    return due;
}

} // namespace board
