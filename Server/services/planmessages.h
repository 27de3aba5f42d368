#pragma once

#include "records.h"

#include <QDateTime>

// The messages the plan service writes itself: notices to a plan's parties (stored and
// delivered like any message) and the month summary (sent, never stored).
namespace planmessages {

// Text numbers of the notice titles.
enum Notice : int {
    CommentNotice = 328, // the publisher commented
    ProgressNotice = 330, // the assignee reported progress
    NewPlanNotice = 331,
};

struct MonthCounts {
    qint64 noDo = 0;
    qint64 doing = 0;
    qint64 done = 0;
    qint64 stop = 0;
    qint64 all = 0;
};

// A notice about plan for user toId, in language (the assignee's, whoever receives it).
TCBMsg notice(int language, Notice title, int toId, const TCBPlan &plan, const QDateTime &now);

// "5月份工作状态统计" / "待办:3正办:1办完:4暂停件数:0合计件数:8" in language; in English
// "12 Month Plan Status Report" / "WillDo:3, Doing:1, Done:4, Hold:0, Total:8".
TCBMsg monthSummary(int language, int userId, int month, const MonthCounts &counts, const QDateTime &now);

} // namespace planmessages
