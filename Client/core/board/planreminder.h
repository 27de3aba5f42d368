#pragma once

#include "daycell.h"

#include <QDateTime>
#include <QList>

namespace board {

inline constexpr int kPlanAlertIntervalMs = 31000;

// Plans of today's cell that begin within the next minute (0 < minutes left < 1). With the
// 31-second tick a plan is announced once or twice.
QList<TCBPlan> plansStartingSoon(const DayCell &todayCell, const QDateTime &now);

} // namespace board
