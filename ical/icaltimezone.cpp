/*
 * Writes a VTIMEZONE block for a Qt time zone. timeZoneComponent takes the transition in force at
 * `from`, or a made-up 1970 one when the zone has none, plus each later transition up to `to`.
 * observance turns each transition into a STANDARD or DAYLIGHT block, and offsetText formats the
 * offsets. Every line passes through foldLine.
 */
#include "icaltimezone.h"

#include "icaltext.h"

#include <QStringList>

namespace {

// Writes a sign, two-digit hours and two-digit minutes, and seconds only when they are non-zero:
// 19800 gives "+0530", -16200 gives "-0430" and 3661 gives "+010101".
QString offsetText(int seconds)
{
    const QChar sign = seconds < 0 ? u'-' : u'+';
    seconds = qAbs(seconds);
    QString text = QStringLiteral("%1%2%3").arg(sign).arg(seconds / 3600, 2, 10, QChar(u'0')).arg(seconds / 60 % 60, 2, 10, QChar(u'0'));
    if (seconds % 60 != 0)
        text += QStringLiteral("%1").arg(seconds % 60, 2, 10, QChar(u'0'));
    return text;
}

// One observance: it starts at `atUtc`, whose local time is read with the offset before it.
QByteArray observance(const QTimeZone &zone, const QTimeZone::OffsetData &onset, int offsetBefore)
{
    const bool daylight = onset.daylightTimeOffset != 0;
    const QString kind = daylight ? QStringLiteral("DAYLIGHT") : QStringLiteral("STANDARD");
    // Local start is the UTC onset shifted by the offset before it. An onset at 01:00 UTC with
    // 3600 seconds before reads 02:00.
    const QDateTime localStart = onset.atUtc.toUTC().addSecs(offsetBefore);
    QByteArray out = ical::foldLine(QStringLiteral("BEGIN:") + kind);
    out += ical::foldLine(QStringLiteral("DTSTART:") + localStart.toString(QStringLiteral("yyyyMMdd'T'HHmmss")));
    out += ical::foldLine(QStringLiteral("TZOFFSETFROM:") + offsetText(offsetBefore));
    out += ical::foldLine(QStringLiteral("TZOFFSETTO:") + offsetText(onset.offsetFromUtc));
    // An onset without its own abbreviation falls back to the zone's abbreviation at that instant,
    // and TZNAME is left out when both are empty.
    const QString abbreviation = onset.abbreviation.isEmpty() ? zone.abbreviation(onset.atUtc) : onset.abbreviation;
    if (!abbreviation.isEmpty())
        out += ical::foldLine(QStringLiteral("TZNAME:") + ical::escapeText(abbreviation));
    out += ical::foldLine(QStringLiteral("END:") + kind);
    return out;
}

} // namespace

QString ical::timeZoneId(const QTimeZone &zone)
{
    const QByteArray id = zone.id();
    return id.isEmpty() ? QStringLiteral("UTC") : QString::fromUtf8(id);
}

QByteArray ical::timeZoneComponent(const QTimeZone &zone, const QDateTime &from, const QDateTime &to)
{
    QByteArray out = foldLine(QStringLiteral("BEGIN:VTIMEZONE"));
    out += foldLine(QStringLiteral("TZID:") + timeZoneId(zone));
    QTimeZone::OffsetData first = zone.previousTransition(from);
    // The offset before a transition is read one second before its instant.
    int before = first.atUtc.isValid() ? zone.offsetFromUtc(first.atUtc.addSecs(-1)) : 0;
    // The made-up onset is moved back by its own offset so that its local DTSTART reads
    // 19700101T000000. With +3600, atUtc becomes 1969-12-31 23:00 UTC.
    if (!first.atUtc.isValid()) {
        // A zone without transitions: one standard observance since 1970.
        first.atUtc = QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
        first.offsetFromUtc = zone.offsetFromUtc(from);
        first.daylightTimeOffset = zone.daylightTimeOffset(from);
        first.abbreviation = zone.abbreviation(from);
        before = first.offsetFromUtc;
        first.atUtc = first.atUtc.addSecs(-before);
    }
    out += observance(zone, first, before);
    const auto transitions = zone.transitions(from, to);
    for (const QTimeZone::OffsetData &onset : transitions) {
        // Skips the transition already written as the first one, and any before it.
        if (onset.atUtc <= first.atUtc)
            continue;
        out += observance(zone, onset, zone.offsetFromUtc(onset.atUtc.addSecs(-1)));
    }
    out += foldLine(QStringLiteral("END:VTIMEZONE"));
    return out;
}
