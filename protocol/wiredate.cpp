/*
 * Converts dates and date-times to and from the wire's floating day count since 1899-12-30, taking
 * the time of day from local time.
 */
#include "wiredate.h"

#include <QDate>
#include <QTime>

#include <cmath>

namespace {

constexpr qint64 kMsecsPerDay = 24LL * 60 * 60 * 1000;

QDate epoch()
{
    return QDate(1899, 12, 30);
}

} // namespace

double toWireDate(const QDate &day)
{
    return static_cast<double>(epoch().daysTo(day));
}

double toWireDate(const QDateTime &when)
{
    const QDateTime local = when.toLocalTime();
    const double days = toWireDate(local.date());
    const double fraction = static_cast<double>(local.time().msecsSinceStartOfDay()) / kMsecsPerDay;
    // Before the epoch the whole part is negative and the fraction is subtracted: 1899-12-29 06:00
    // gives -1 - 0.25 = -1.25.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime fromWireDate(double value)
{
    // Day counts beyond a 64-bit integer name no date (and cannot be converted to one).
    if (!std::isfinite(value) || std::fabs(value) >= 0x1p63)
        return {};
    double whole = std::trunc(value);
    // Rounding can yield a full day. For example, 1.99999999999 rounds to 86400000 ms, so the
    // milliseconds wrap to 0 and the day moves on to 2.
    qint64 msecs = std::llround(std::fabs(value - whole) * kMsecsPerDay);
    if (msecs >= kMsecsPerDay) {
        msecs -= kMsecsPerDay;
        whole += value >= 0 ? 1 : -1;
    }
    const QDate day = epoch().addDays(static_cast<qint64>(whole));
    return QDateTime(day, QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}
