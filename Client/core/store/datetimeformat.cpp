/*
 * Formats dates as "yyyy-MM-dd" and times as "hh:mm:ss". Wire-date doubles are first turned into a
 * QDateTime with fromWireDate, so every overload ends in the QDate or QDateTime form.
 */
#include "datetimeformat.h"

#include "wiredate.h"

namespace clientformat {

QString shortDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}
QString shortDate(const QDateTime &when)
{
    return shortDate(when.date());
}
QString shortDate(double wireDate)
{
    return shortDate(fromWireDate(wireDate));
}
QString longTime(const QDateTime &when)
{
    return when.time().toString(QStringLiteral("hh:mm:ss"));
}
QString longTime(double wireDate)
{
    return longTime(fromWireDate(wireDate));
}
QString dateTime(double wireDate)
{
    // Converts the wire date twice, once for each part, and joins them with a space.
    return shortDate(wireDate) + u' ' + longTime(wireDate);
}

} // namespace clientformat
