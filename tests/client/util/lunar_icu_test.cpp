#include "lunar.h"

#include <gtest/gtest.h>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <QTime>

#include <memory>
#include <string>
#include <vector>

namespace {

// An independent Chinese calendar: ICU's astronomical one.
class IcuChineseCalendar
{
public:
    IcuChineseCalendar()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_calendar.reset(icu::Calendar::createInstance(icu::TimeZone::createTimeZone("UTC"),
                                                       icu::Locale("zh@calendar=chinese"), status));
        if (U_FAILURE(status)) {
            m_calendar.reset();
            return;
        }
        // ICU counts years from an ancient epoch; ours are named by the Gregorian year in
        // which they begin, so the two differ by one constant.
        m_calendar->setTime(noonOf(QDate(2000, 6, 15)), status);
        m_yearOffset = 2000 - m_calendar->get(UCAL_EXTENDED_YEAR, status);
    }

    bool isValid() const { return m_calendar != nullptr; }

    lunar::TCBYMd lunarDate(QDate date)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_calendar->setTime(noonOf(date), status);
        lunar::TCBYMd result;
        result.Year = m_calendar->get(UCAL_EXTENDED_YEAR, status) + m_yearOffset;
        result.Month = m_calendar->get(UCAL_MONTH, status) + 1;
        result.Day = m_calendar->get(UCAL_DATE, status);
        result.isLeap = m_calendar->get(UCAL_IS_LEAP_MONTH, status) != 0;
        EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        return result;
    }

private:
    static UDate noonOf(QDate date)
    {
        return static_cast<UDate>(QDateTime(date, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
    }

    std::unique_ptr<icu::Calendar> m_calendar;
    int m_yearOffset = 0;
};

struct DayRange {
    QDate first;
    QDate last;
    friend bool operator==(const DayRange &, const DayRange &) = default;
};

std::string describe(const std::vector<DayRange> &ranges)
{
    std::string text;
    for (const DayRange &range : ranges)
        text += range.first.toString(Qt::ISODate).toStdString() + ".." + range.last.toString(Qt::ISODate).toStdString()
            + "\n";
    return text;
}

} // namespace

// Days where the stored table and the astronomical calendar disagree; the table is what
// the system shows, so these are accepted as they are.
TEST(LunarAgainstIcu, EqualOnEveryDayFrom1901To2100ExceptTheKnownTableDifferences)
{
    IcuChineseCalendar icu;
    ASSERT_TRUE(icu.isValid());

    // A month that the table begins one day away from ICU's astronomical new moon (30 days),
    // or a leap month that the table places one month away from ICU's (59 days).
    const std::vector<DayRange> expectedDifferences = {
        {QDate(1906, 4, 23), QDate(1906, 5, 22)}, {QDate(1914, 11, 17), QDate(1914, 12, 16)},
        {QDate(1917, 3, 23), QDate(1917, 5, 20)}, {QDate(1922, 6, 25), QDate(1922, 8, 22)},
        {QDate(1954, 2, 3), QDate(1954, 3, 4)},   {QDate(1955, 2, 22), QDate(1955, 3, 23)},
        {QDate(1987, 7, 26), QDate(1987, 9, 22)}, {QDate(1999, 1, 17), QDate(1999, 2, 15)},
        {QDate(2012, 8, 17), QDate(2012, 9, 15)}, {QDate(2018, 11, 7), QDate(2018, 12, 6)},
        {QDate(2027, 2, 6), QDate(2027, 3, 7)},   {QDate(2030, 2, 2), QDate(2030, 3, 3)},
        {QDate(2070, 3, 12), QDate(2070, 4, 10)}, {QDate(2089, 9, 4), QDate(2089, 10, 3)},
        {QDate(2097, 8, 7), QDate(2097, 9, 5)},
    };

    std::vector<DayRange> differences;
    for (QDate day(1901, 1, 1); day <= QDate(2100, 12, 31); day = day.addDays(1)) {
        if (lunar::Lunar(day) == icu.lunarDate(day))
            continue;
        if (!differences.empty() && differences.back().last.addDays(1) == day)
            differences.back().last = day;
        else
            differences.push_back({day, day});
    }
    EXPECT_EQ(differences, expectedDifferences) << "differing days:\n" << describe(differences);
}
