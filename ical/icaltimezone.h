#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

namespace ical {

// The VTIMEZONE of `zone` with every observance that is in force somewhere in [from, to];
// the lines are folded and end in CRLF.
QByteArray timeZoneComponent(const QTimeZone &zone, const QDateTime &from, const QDateTime &to);
// The TZID written for the zone: its IANA name, or "UTC" for a zone Qt cannot name.
QString timeZoneId(const QTimeZone &zone);

} // namespace ical
