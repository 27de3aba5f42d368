#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>

// Chinese lunar calendar for the lunar years 1900 to 2100, solar terms and festivals.
// Pure functions over constant tables.
namespace lunar {

struct TCBYMd {
    std::int32_t Year = 0; // named by the Gregorian year in which it begins; 0 when out of range
    std::int32_t Month = 0; // 1..12; a leap month reports the month it repeats
    std::int32_t Day = 0; // 1..30
    bool isLeap = false;

    friend bool operator==(const TCBYMd &, const TCBYMd &) = default;
};

inline constexpr int firstLunarYear = 1900;
inline constexpr int lastLunarYear = 2100;

// Lunar date of a day; zeroed outside 1900-01-31 .. 2100-12-31. The time of day is ignored.
TCBYMd Lunar(QDate date);
TCBYMd Lunar(const QDateTime &dateTime);

// Year arithmetic for lunar years 1900..2100 (std::out_of_range otherwise), months 1..12.
int DaysOfMonth(int year, int month);
int leapMonth(int year);
int DaysOfLeapMonth(int year);
int DaysOfLunarYear(int year);

// "甲辰(龙年)"; empty for years before 1864, where the cycle arithmetic has no meaning.
QString cyclical(int year);

// "初五", "十五", "廿九"; empty outside 1..30.
QString FormatLunarDay(int day);

// Instant of solar term n (0..23) of a Gregorian year, from a mean-year formula; no time zone.
QDateTime sTerm(int year, int n);

// Name of the solar term on that day, or empty.
QString GetJQ(QDate date);

// Observance text of that Gregorian day, marker first; the last matching entry wins.
QString GetsFtv(QDate date);

// Festival text of that lunar day, marker first; the leap flag is not considered.
QString GetlFtv(const TCBYMd &lunarDate);

// Weekday of the first day of the date's month, 1 = Sunday .. 7 = Saturday.
int GetMonthFirstDay(QDate date);

// "JAN".."DEC"; above 12 counts as 12, below 1 gives an empty text.
QString GetmonthName(int month);

} // namespace lunar
