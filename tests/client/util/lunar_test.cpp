/*
 * Checks the lunar calendar conversions and text helpers against fixed dates and against each
 * other. Lunar maps a Gregorian date to a TCBYMd, the year and month helpers read lengths from
 * lunarInfo, and the text helpers produce cyclic year names, day names, solar terms and festivals.
 * Several tests chain these helpers, so Lunar, DaysOfLunarYear and DaysOfMonth must agree for
 * every year from 1900 to 2100. The table checks guard the data itself: the GBK length of each
 * string and the shape of every festival entry.
 */
#include "lunar.h"
#include "lunartables.h"

#include "gbk.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTime>

using lunar::TCBYMd;

namespace lunar {

// Found by GoogleTest through argument-dependent lookup.
void PrintTo(const TCBYMd &d, std::ostream *os)
{
    *os << d.Year << '-' << d.Month << '-' << d.Day << (d.isLeap ? " leap" : "");
}

} // namespace lunar

// One parameter row: a Gregorian date and the lunar date Lunar must give for it. A default TCBYMd
// stands for a date outside the table.
struct LunarCase {
    QDate date;
    TCBYMd expected;
};

class LunarConversion : public testing::TestWithParam<LunarCase>
{};

TEST_P(LunarConversion, GivesTheTableDate)
{
    EXPECT_EQ(lunar::Lunar(GetParam().date), GetParam().expected);
}

// Both ends of the range and one step past each: 1900-01-31 is lunar 1900-1-1 and the day before
// gives an empty result, while 2100-12-31 converts and 2101-01-01 does not. 2023 has a leap second
// month, so 2023-03-21 is day 30 of month 2 and the next day is day 1 of the leap month 2.
// 2024-02-10 starts a new year after a 30-day twelfth month.
INSTANTIATE_TEST_SUITE_P(Edges, LunarConversion,
                         testing::Values(LunarCase{QDate(1900, 1, 31), {1900, 1, 1, false}},
                                         LunarCase{QDate(1900, 1, 30), {}},
                                         LunarCase{QDate(2100, 12, 31), {2100, 12, 1, false}},
                                         LunarCase{QDate(2101, 1, 1), {}},
                                         LunarCase{QDate(2023, 3, 21), {2023, 2, 30, false}},
                                         LunarCase{QDate(2023, 3, 22), {2023, 2, 1, true}},
                                         LunarCase{QDate(2024, 2, 9), {2023, 12, 30, false}},
                                         LunarCase{QDate(2024, 2, 10), {2024, 1, 1, false}},
                                         LunarCase{QDate(2100, 2, 9), {2100, 1, 1, false}}));

TEST(Lunar, TimeOfDayIsIgnored)
{
    const QDate day(2023, 3, 22);
    // A late local time and a UTC midnight on the same date both give the plain date's result, so
    // only the date part is used.
    EXPECT_EQ(lunar::Lunar(QDateTime(day, QTime(23, 59, 59), Qt::LocalTime)), lunar::Lunar(day));
    EXPECT_EQ(lunar::Lunar(QDateTime(day, QTime(0, 0), Qt::UTC)), lunar::Lunar(day));
}

TEST(Lunar, EveryYearEndsTheDayBeforeTheNextYearsFirstDay)
{
    // Starts at the first table date and steps forward by each year's length. The loop stops
    // before 2100 because 2100-12-31 is only lunar 2100-12-1, so that year's last day falls in
    // 2101, where Lunar gives an empty result.
    QDate newYear(1900, 1, 31);
    for (int year = 1900; year < 2100; ++year) {
        const QDate next = newYear.addDays(lunar::DaysOfLunarYear(year));
        const TCBYMd lastDay = lunar::Lunar(next.addDays(-1));
        EXPECT_EQ(lastDay.Year, year);
        EXPECT_EQ(lastDay.Month, 12);
        // The twelfth month's length from DaysOfMonth must match the day Lunar reaches on the eve
        // of the next year. For example, lunar 2023 ends on 2024-02-09 as day 30.
        EXPECT_EQ(lastDay.Day, lunar::DaysOfMonth(year, 12)) << year;
        EXPECT_EQ(lunar::Lunar(next), (TCBYMd{year + 1, 1, 1, false})) << next.toString(Qt::ISODate).toStdString();
        newYear = next;
    }
}

TEST(Lunar, YearArithmeticFollowsTheTableBits)
{
    // 1900 has a leap eighth month of 29 days, giving 384 days in all. A year without a leap
    // month, such as 1907, reports month 0 and length 0.
    EXPECT_EQ(lunar::leapMonth(1900), 8);
    EXPECT_EQ(lunar::DaysOfLeapMonth(1900), 29);
    EXPECT_EQ(lunar::DaysOfLunarYear(1900), 384);
    EXPECT_EQ(lunar::leapMonth(1906), 4);
    EXPECT_EQ(lunar::DaysOfLeapMonth(1906), 30);
    EXPECT_EQ(lunar::leapMonth(1907), 0);
    EXPECT_EQ(lunar::DaysOfLeapMonth(1907), 0);
    EXPECT_EQ(lunar::leapMonth(2033), 11);
    EXPECT_EQ(lunar::DaysOfMonth(2024, 1), 29);
    EXPECT_EQ(lunar::DaysOfMonth(2024, 2), 30);
    for (int year = 1900; year <= 2100; ++year) {
        EXPECT_GE(lunar::DaysOfLunarYear(year), 353) << year;
        EXPECT_LE(lunar::DaysOfLunarYear(year), 385) << year;
    }
}

TEST(Lunar, ADayOfALeapEighthMonthStillHasTheMidAutumnFestival)
{
    // 1995 has a leap eighth month, so exactly one day from August to November is its fifteenth.
    // GetlFtv still names the festival there, so it matches on month and day and ignores isLeap.
    ASSERT_EQ(lunar::leapMonth(1995), 8);
    int found = 0;
    for (QDate day(1995, 8, 1); day < QDate(1995, 12, 1); day = day.addDays(1)) {
        const TCBYMd date = lunar::Lunar(day);
        if (date.isLeap && date.Day == 15) {
            EXPECT_EQ(date.Month, 8);
            EXPECT_EQ(lunar::GetlFtv(date), QStringLiteral(" 中秋节"));
            ++found;
        }
    }
    EXPECT_EQ(found, 1);
}

TEST(LunarTexts, Cyclical)
{
    // The names repeat every sixty years. 2024 is 40 years after 1984, so its stem repeats (40 is
    // a multiple of 10) and its branch moves 40 mod 12 = 4 steps on. 1864 is two whole cycles
    // earlier and matches 1984, and year 0 gives an empty string.
    EXPECT_EQ(lunar::cyclical(1984), QStringLiteral("甲子(鼠年)"));
    EXPECT_EQ(lunar::cyclical(2024), QStringLiteral("甲辰(龙年)"));
    EXPECT_EQ(lunar::cyclical(1864), QStringLiteral("甲子(鼠年)"));
    EXPECT_EQ(lunar::cyclical(0), QString());
}

TEST(LunarTexts, FormatLunarDay)
{
    // Days 1 to 10 share one prefix, 11 to 20 spell out the number, 21 to 29 share another prefix
    // and 30 has its own form. Anything outside 1 to 30 gives an empty string.
    const std::pair<int, const char16_t *> cases[] = {
        {1, u"初一"},  {5, u"初五"},  {10, u"初十"}, {11, u"十一"}, {15, u"十五"}, {19, u"十九"}, {20, u"二十"},
        {21, u"廿一"}, {29, u"廿九"}, {30, u"三十"}, {0, u""},      {31, u""},     {-1, u""},
    };
    for (const auto &[day, text] : cases)
        EXPECT_EQ(lunar::FormatLunarDay(day), QString::fromUtf16(text)) << day;
}

TEST(LunarTexts, MonthNames)
{
    // Month numbers above 12 clamp to the last name, while 0 gives an empty string.
    EXPECT_EQ(lunar::GetmonthName(1), QString("JAN"));
    EXPECT_EQ(lunar::GetmonthName(12), QString("DEC"));
    EXPECT_EQ(lunar::GetmonthName(13), QString("DEC"));
    EXPECT_EQ(lunar::GetmonthName(0), QString());
}

TEST(LunarTexts, MonthFirstDayCountsFromSunday)
{
    // The result is the weekday of the month's first day, counting Sunday as 1 through Saturday as
    // 7. Any day of the month gives the same answer, as the 30th in the first case shows.
    EXPECT_EQ(lunar::GetMonthFirstDay(QDate(2024, 9, 30)), 1); // 2024-09-01 is a Sunday
    EXPECT_EQ(lunar::GetMonthFirstDay(QDate(2024, 2, 15)), 5); // Thursday
    EXPECT_EQ(lunar::GetMonthFirstDay(QDate(2024, 6, 1)), 7); // Saturday
}

TEST(LunarTexts, EveryStoredTextFitsItsByteCapacity)
{
    // Gives the GBK byte length of the longest entry in a table. Two bytes is one Chinese
    // character, and the month names are three ASCII letters.
    const auto maxBytes = [](const auto &table) {
        qsizetype longest = 0;
        for (QStringView entry : table)
            longest = std::max(longest, gbk::encode(entry).size());
        return longest;
    };
    EXPECT_EQ(maxBytes(lunar::Gan), 2);
    EXPECT_EQ(maxBytes(lunar::Zhi), 2);
    EXPECT_EQ(maxBytes(lunar::Animals), 2);
    EXPECT_EQ(maxBytes(lunar::nStr1), 2);
    EXPECT_EQ(maxBytes(lunar::nStr2), 2);
    EXPECT_EQ(maxBytes(lunar::monthName), 3);
    EXPECT_EQ(maxBytes(lunar::solarTerm), 4);
    // Festival texts vary in length, so only an upper bound is fixed for them.
    EXPECT_LE(maxBytes(lunar::sFtv), 34);
}

// A short initializer list would leave empty entries behind silently.
TEST(LunarTables, EveryEntryIsFilledAndFestivalsHaveTheirKeyAndMarker)
{
    for (std::uint32_t info : lunar::lunarInfo)
        EXPECT_NE(info & 0xFFF0, 0u);
    EXPECT_EQ(lunar::lunarInfo.front(), 0x4BD8u);
    EXPECT_EQ(lunar::lunarInfo.back(), 0xD520u);

    // Every festival entry starts with a valid MMDD, then one marker character that is either '*'
    // or a space, then a name that does not begin with a space.
    const QRegularExpression festival(QStringLiteral("^(0[1-9]|1[0-2])(0[1-9]|[12][0-9]|3[01])[* ]\\S"));
    const auto expectWellFormed = [&](const auto &table) {
        for (QStringView entry : table)
            EXPECT_TRUE(festival.match(entry.toString()).hasMatch()) << entry.toString().toStdString();
    };
    expectWellFormed(lunar::sFtv);
    expectWellFormed(lunar::lFtv);
    // The last entries pin each list's end, so entries lost at the tail fail here.
    EXPECT_EQ(lunar::sFtv.back(), QStringLiteral("1229 国际生物多样性日"));
    EXPECT_EQ(lunar::lFtv.back(), QStringLiteral("1224 小年"));
}

struct TermCase {
    QDate date;
    const char16_t *term;
};

class SolarTerms : public testing::TestWithParam<TermCase>
{};

TEST_P(SolarTerms, GetJQ)
{
    EXPECT_EQ(lunar::GetJQ(GetParam().date), QString::fromUtf16(GetParam().term));
}

INSTANTIATE_TEST_SUITE_P(Dates, SolarTerms,
                         testing::Values(TermCase{QDate(2024, 2, 4), u"立春"}, TermCase{QDate(2024, 12, 21), u"冬至"},
                                         TermCase{QDate(2024, 2, 5), u""}, TermCase{QDate(2024, 1, 6), u"小寒"},
                                         TermCase{QDate(2024, 6, 21), u"夏至"}));

// Two solar terms fall in each Gregorian month, so term n must fall in month n/2 + 1; for example,
// terms 2 and 3 fall in February. GetJQ on that day must also give the term's own name.
TEST(SolarTerms, EachTermFallsInTheMonthOfItsPair)
{
    for (int year = 1900; year <= 2100; ++year) {
        for (int n = 0; n < 24; ++n) {
            const QDate day = lunar::sTerm(year, n).date();
            EXPECT_EQ(day.month(), n / 2 + 1) << year << " term " << n;
            EXPECT_EQ(lunar::GetJQ(day), lunar::solarTerm[static_cast<std::size_t>(n)].toString());
        }
    }
}

// sTerm returns an instant in UTC, and term 0 of 1900 lands at 02:05 on 1900-01-06.
TEST(SolarTerms, FirstTermIsTheFormulaBaseInstant)
{
    EXPECT_EQ(lunar::sTerm(1900, 0), QDateTime(QDate(1900, 1, 6), QTime(2, 5), Qt::UTC));
}

struct FestivalCase {
    QDate date;
    const char16_t *text;
};

class GregorianFestivals : public testing::TestWithParam<FestivalCase>
{};

TEST_P(GregorianFestivals, GetsFtvGivesTheLastMatchingEntry)
{
    EXPECT_EQ(lunar::GetsFtv(GetParam().date), QString::fromUtf16(GetParam().text));
}

// Where several entries share a date, as 03-21 and 10-01 do, GetsFtv returns the text of the last
// one. The MMDD key is dropped but the marker is kept, and 2024-01-02 has no entry at all.
INSTANTIATE_TEST_SUITE_P(Dates, GregorianFestivals,
                         testing::Values(FestivalCase{QDate(2024, 1, 1), u"*新年元旦"},
                                         FestivalCase{QDate(2024, 3, 21), u" 世界儿歌日"},
                                         FestivalCase{QDate(2024, 10, 1), u" 国际音乐日"},
                                         FestivalCase{QDate(2024, 10, 8), u" 世界视觉日"},
                                         FestivalCase{QDate(2024, 3, 12), u" 植树节 Dovren逝世纪念日"},
                                         FestivalCase{QDate(2024, 12, 13), u" 南京大屠杀(1937年)纪念日！！"},
                                         FestivalCase{QDate(2024, 1, 2), u""}));

TEST(LunarFestivals, GetlFtv)
{
    EXPECT_EQ(lunar::GetlFtv({2024, 1, 1, false}), QStringLiteral("*春节"));
    EXPECT_EQ(lunar::GetlFtv({2024, 8, 15, false}), QStringLiteral(" 中秋节"));
    EXPECT_EQ(lunar::GetlFtv({2024, 12, 24, false}), QStringLiteral(" 小年"));
    EXPECT_EQ(lunar::GetlFtv({2024, 9, 18, false}), QStringLiteral(" Quelby生日"));
    EXPECT_EQ(lunar::GetlFtv({2024, 2, 2, false}), QString());
    EXPECT_EQ(lunar::GetlFtv(TCBYMd{}), QString());
    // Feeds Lunar's result for 2024-02-10 straight into GetlFtv, joining conversion and lookup.
    // The default TCBYMd above matches no entry.
    EXPECT_EQ(lunar::GetlFtv(lunar::Lunar(QDate(2024, 2, 10))), QStringLiteral("*春节"));
}
