/*
 * Converts Gregorian dates to lunar dates and names days, solar terms and festivals from the
 * constant tables in lunartables. Each lunarInfo entry packs one lunar year. Bits 15 down to 4
 * mark the 30-day months 1 to 12, and the low nibble names the leap month, where 0xF means the
 * previous year's leap month has 30 days. Lunar counts days from the first lunar new year and
 * subtracts whole years, then months, inserting the leap month right after the month it repeats.
 */
#include "lunar.h"

#include "lunartables.h"

#include <QTime>

#include <algorithm>
#include <bit>
#include <cmath>

namespace lunar {

namespace {

std::uint32_t infoOf(int year)
{
    // at throws std::out_of_range for years outside the table.
    return lunarInfo.at(static_cast<std::size_t>(year - firstLunarYear));
}

int leapNibble(int year)
{
    return static_cast<int>(infoOf(year) & 0xF);
}

const QDate firstLunarDay(1900, 1, 31);
const QDate lastConvertedDay(2100, 12, 31);

// The rest of the last entry whose first four characters equal key.
template <std::size_t N>
QString festivalText(const std::array<QStringView, N> &table, QStringView key)
{
    QString result;
    for (QStringView entry : table) {
        // Later matches overwrite earlier ones, so the last matching entry wins.
        if (entry.first(4) == key)
            result = entry.sliced(4).toString();
    }
    return result;
}

QString join(std::initializer_list<QStringView> parts)
{
    QString text;
    for (QStringView part : parts)
        text += part;
    return text;
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

int DaysOfMonth(int year, int month)
{
    // Month 1 tests bit 15 (0x8000) and month 12 tests bit 4 (0x10); a set bit means 30 days.
    return (infoOf(year) & (0x10000u >> month)) ? 30 : 29;
}

int leapMonth(int year)
{
    // 0xF speaks about the previous year's leap month; this year has none.
    const int nibble = leapNibble(year);
    return nibble == 0xF ? 0 : nibble;
}

int DaysOfLeapMonth(int year)
{
    if (leapMonth(year) == 0)
        return 0;
    // A 0xF nibble in the next year's entry marks a 30-day leap month; the last table year has no
    // next entry and gets 29.
    return year < lastLunarYear && leapNibble(year + 1) == 0xF ? 30 : 29;
}

int DaysOfLunarYear(int year)
{
    const std::uint32_t monthBits = infoOf(year) & 0xFFF0;
    // 348 is twelve 29-day months, and each set month bit adds one day.
    return 348 + std::popcount(monthBits) + DaysOfLeapMonth(year);
}

TCBYMd Lunar(QDate date)
{
    if (!date.isValid() || date < firstLunarDay || date > lastConvertedDay)
        return {};

    auto offset = static_cast<int>(firstLunarDay.daysTo(date));
    int year = firstLunarYear;
    int daysInYear = 0;
    // Subtracts whole years until offset is zero or negative; a negative offset means the date
    // lies inside the last year subtracted, which is restored below.
    while (offset > 0) {
        daysInYear = DaysOfLunarYear(year);
        offset -= daysInYear;
        ++year;
    }
    if (offset < 0) {
        offset += daysInYear;
        --year;
    }

    const int leap = leapMonth(year);
    TCBYMd result;
    result.Year = year;
    int month = 0;
    int daysInMonth = 0;
    do {
        ++month;
        daysInMonth = DaysOfMonth(year, month);
        offset -= daysInMonth;
        // After the regular month, remaining days are taken from the leap month that repeats it; a
        // negative offset then means the date lies inside the leap month, which keeps the same
        // month number.
        if (offset >= 0 && month == leap) {
            daysInMonth = DaysOfLeapMonth(year);
            offset -= daysInMonth;
            result.isLeap = offset < 0;
        }
    } while (offset >= 0);

    result.Month = month;
    // offset is now minus the days left in the month. On the first lunar day offset starts at 0,
    // month 1 makes it -daysInMonth, and Day = 1.
    result.Day = offset + daysInMonth + 1;
    return result;
}

TCBYMd Lunar(const QDateTime &dateTime)
{
    return Lunar(dateTime.date());
}

QString cyclical(int year)
{
    if (year < 1864)
        return {};
    // The year 1864 indexes Gan and Zhi at position 0; the animal uses (year - 4) % 12.
    const auto cycle = static_cast<std::size_t>(year - 1864);
    return join({Gan[cycle % 10], Zhi[cycle % 12], u"(", Animals[static_cast<std::size_t>(year - 4) % 12], u"年)"});
}

QString FormatLunarDay(int day)
{
    if (day < 1 || day > 30)
        return {};
    // Days 1..10 use the first prefix from nStr2 and days 11..19 the second. Days 21..29 use the
    // third, and days 20 and 30 are built from two nStr1 entries.
    if (day <= 10)
        return join({nStr2[0], nStr1[day]});
    if (day < 20)
        return join({nStr2[1], nStr1[day - 10]});
    if (day == 20)
        return join({nStr1[2], nStr1[10]});
    if (day < 30)
        return join({nStr2[2], nStr1[day - 20]});
    return join({nStr1[3], nStr1[10]});
}

QDateTime sTerm(int year, int n)
{
    // 31556925974.7 ms is the mean solar year of 365.2422 days.
    const long double ms = static_cast<long double>(year - 1900) * 31556925974.7L
        + static_cast<long double>(sTermInfo.at(static_cast<std::size_t>(n))) * 60000.0L;
    const QDateTime base(QDate(1900, 1, 6), QTime(2, 5), Qt::UTC);
    // Whole mean years are added to the base instant, then the term's offset in minutes from
    // sTermInfo; at throws for n outside the table.
    return base.addMSecs(std::llroundl(ms));
}

QString GetJQ(QDate date)
{
    // Each month holds two terms: month 1 checks terms 0 and 1, and month 12 checks terms 22 and
    // 23.
    const int first = 2 * (date.month() - 1);
    for (int n : {first, first + 1}) {
        if (sTerm(date.year(), n).date() == date)
            return solarTerm[static_cast<std::size_t>(n)].toString();
    }
    return {};
}

QString GetsFtv(QDate date)
{
    return festivalText(sFtv, date.toString(u"MMdd"));
}

QString GetlFtv(const TCBYMd &lunarDate)
{
    // Builds the key from the zero-padded lunar month and day: month 1, day 5 gives "0105".
    return festivalText(lFtv, twoDigits(lunarDate.Month) + twoDigits(lunarDate.Day));
}

int GetMonthFirstDay(QDate date)
{
    // Qt counts Monday = 1 .. Sunday = 7.
    return QDate(date.year(), date.month(), 1).dayOfWeek() % 7 + 1;
}

QString GetmonthName(int month)
{
    if (month < 1)
        return {};
    // monthName is indexed by month number, 1 to 12; this function never reads index 0.
    return monthName[static_cast<std::size_t>(std::min(month, 12))].toString();
}

} // namespace lunar
