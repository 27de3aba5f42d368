#pragma once

#include "records.h"

#include <QDate>
#include <QString>

// The texts the board shows, built from the numbered string tables of a language base.
namespace board {

inline constexpr int kDayOnlyWidth = 500; // at most this wide: captions are day numbers only
inline constexpr int kShortWeekdayWidth = 400; // at most this wide: one-character weekday names

// Day caption without the today mark.
QString getStrMonth(const QString &prefix, int base, int month, int day, int windowWidth);

// " 今天 ": marks today's caption; a caption holding text 46 is drawn as today.
QString todayMark(int base);

// Weekday caption, 0 = Sunday.
QString weekdayCaption(int base, int weekday, int windowWidth);

// "2010-9".
QString monthCaption(QDate date);

// "农历" + cyclical year + "闰" + month + "月" of the lunar date of the day; empty outside the
// Simplified Chinese interface.
QString lunarMonthCaption(int base, QDate day);

// " " + lunar day + solar term, then the observance and the lunar festival when there are any.
QString dayTooltip(QDate day);

// "ToName:Title(hh:mm:ss)" followed by the priority name (none for priority 0).
QString planNodeText(const TCBPlan &plan, int base);

// The status line of a selected plan: title and time of day.
QString planStatusLine(const TCBPlan &plan);

// Text 28 + status for to-do / in-progress headlines ("今天待办").
QString todayAlertTitle(const TCBPlan &plan, int base);

} // namespace board
