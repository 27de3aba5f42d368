/*
 * Builds the board's captions, tooltips and plan texts from numbered texts of a language base and
 * from lunar data. Caption and weekday forms depend on the window width, and some words are joined
 * with a space only for languages written with spaces.
 */
#include "boardtexts.h"

#include "lunar.h"
#include "texts.h"
#include "wiredate.h"

namespace board {

namespace {
QString timeOfDay(const TCBPlan &plan)
{
    return fromWireDate(plan.BeginDate).time().toString(QStringLiteral("hh:mm:ss"));
}

QString joined(int base, const QString &first, const QString &second)
{
    return texts::writtenWithSpaces(base) ? first + QLatin1Char(' ') + second : first + second;
}
} // namespace

QString getStrMonth(const QString &prefix, int base, int month, int day, int windowWidth)
{
    // A window 500 wide or narrower shows only the day number.
    if (windowWidth <= kDayOnlyWidth)
        return QString::number(day);
    // English uses a month name; other bases put text 25 after the month number and text 26 after
    // the day.
    if (base == texts::English)
        return prefix + lunar::GetmonthName(month) + QLatin1Char(' ') + QString::number(day);
    return prefix + QString::number(month) + texts::text(base, 25) + QString::number(day) + texts::text(base, 26);
}

QString todayMark(int base)
{
    return QLatin1Char(' ') + texts::text(base, 46) + QLatin1Char(' ');
}

QString weekdayCaption(int base, int weekday, int windowWidth)
{
    // Narrow windows read the texts from 51 on, wider ones from 1 on, so Sunday (0) is text 51 or
    // text 1.
    const int first = windowWidth <= kShortWeekdayWidth ? 51 : 1;
    return texts::text(base, first + weekday);
}

QString monthCaption(QDate date)
{
    return QStringLiteral("%1-%2").arg(date.year()).arg(date.month());
}

QString lunarMonthCaption(int base, QDate day)
{
    if (base != texts::SimplifiedChinese)
        return {};
    const lunar::TCBYMd l = lunar::Lunar(day);
    // A lunar year of 0 gives no caption.
    if (l.Year == 0)
        return {};
    return texts::text(base, 149) + lunar::cyclical(l.Year) + (l.isLeap ? texts::text(base, 150) : QString())
        + QString::number(l.Month) + texts::text(base, 25);
}

QString dayTooltip(QDate day)
{
    const lunar::TCBYMd l = lunar::Lunar(day);
    QString tip = QLatin1Char(' ') + lunar::FormatLunarDay(l.Day) + lunar::GetJQ(day);
    const QString solar = lunar::GetsFtv(day);
    if (!solar.isEmpty())
        tip += solar;
    const QString lunarFestival = lunar::GetlFtv(l);
    if (!lunarFestival.isEmpty())
        tip += lunarFestival;
    return tip;
}

QString planNodeText(const TCBPlan &plan, int base)
{
    QString text = plan.ToName.text().trimmed() + QLatin1Char(':') + plan.Title.text() + QLatin1Char('(')
        + timeOfDay(plan) + QLatin1Char(')');
    // Priorities 1 to 3 append texts 96 to 98; other priorities add nothing.
    if (plan.priority > 0 && plan.priority <= 3)
        text = joined(base, text, texts::text(base, 95 + plan.priority));
    return text;
}

QString planStatusLine(const TCBPlan &plan)
{
    return plan.Title.text() + QLatin1Char(' ') + timeOfDay(plan);
}

QString todayAlertTitle(const TCBPlan &plan, int base)
{
    // Status 0 takes text 28; any other status takes text 29.
    return joined(base, texts::text(base, 46), texts::text(base, plan.Status == 0 ? 28 : 29));
}

} // namespace board
