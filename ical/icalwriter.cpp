/*
 * Builds one iCalendar document in a single buffer. The constructor writes the VCALENDAR header
 * and the VTIMEZONE, each addTodo call appends one VTODO, and finish closes the calendar and hands
 * the buffer over, leaving it empty. Every line passes through property, which folds it, and the
 * text properties are escaped first.
 */
#include "icalwriter.h"

#include "icaltext.h"
#include "icaltimezone.h"

#include <utility>

namespace {

// A parameter value: quoted when it holds a separator; DQUOTE and control characters cannot
// appear in one at all and are dropped.
QString parameterValue(const QString &value)
{
    // Drops DQUOTE, control characters and DEL, then quotes the value when it holds ':', ';' or
    // ','. For example, Doe, "J" becomes "Doe, J" with quotes around it.
    QString clean;
    clean.reserve(value.size());
    for (const QChar c : value) {
        if (c != u'"' && c.unicode() >= 0x20 && c.unicode() != 0x7F)
            clean += c;
    }
    if (clean.contains(u':') || clean.contains(u';') || clean.contains(u','))
        return u'"' + clean + u'"';
    return clean;
}

} // namespace

QString ical::localDateTime(const QDateTime &when, const QTimeZone &zone)
{
    // No "Z" suffix: the value is local time in `zone`, named by a TZID parameter.
    return when.toTimeZone(zone).toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
}

QString ical::utcDateTime(const QDateTime &when)
{
    return when.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

ical::CalendarWriter::CalendarWriter(const QString &productId, const QString &calendarName, const QTimeZone &zone,
                                     const QDateTime &from, const QDateTime &to, const QDateTime &stamp)
    : m_zone(zone)
    , m_stamp(utcDateTime(stamp))
{
    property(QStringLiteral("BEGIN"), QStringLiteral("VCALENDAR"));
    property(QStringLiteral("VERSION"), QStringLiteral("2.0"));
    textProperty(QStringLiteral("PRODID"), productId);
    property(QStringLiteral("CALSCALE"), QStringLiteral("GREGORIAN"));
    if (!calendarName.isEmpty())
        textProperty(QStringLiteral("X-WR-CALNAME"), calendarName);
    // The VTIMEZONE goes into the header, ahead of any VTODO.
    m_out += timeZoneComponent(zone, from, to);
}

void ical::CalendarWriter::addTodo(const Todo &todo)
{
    property(QStringLiteral("BEGIN"), QStringLiteral("VTODO"));
    textProperty(QStringLiteral("UID"), todo.uid);
    property(QStringLiteral("DTSTAMP"), m_stamp);
    if (todo.lastModified.isValid())
        property(QStringLiteral("LAST-MODIFIED"), utcDateTime(todo.lastModified));
    textProperty(QStringLiteral("SUMMARY"), todo.summary);
    if (!todo.description.isEmpty())
        textProperty(QStringLiteral("DESCRIPTION"), todo.description);
    // The TZID comes from timeZoneId, the same name the VTIMEZONE carries, and it is quoted when
    // it holds a separator.
    property(QStringLiteral("DUE;TZID=") + parameterValue(timeZoneId(m_zone)), localDateTime(todo.due, m_zone));
    // Status and priority are written unescaped and always, so priority 0 appears as "PRIORITY:0".
    property(QStringLiteral("STATUS"), todo.status);
    property(QStringLiteral("PRIORITY"), QString::number(todo.priority));
    if (!todo.organizer.name.isEmpty())
        person(QStringLiteral("ORGANIZER"), todo.organizer);
    for (const Person &attendee : todo.attendees)
        person(QStringLiteral("ATTENDEE"), attendee);
    categories(todo.categories);
    property(QStringLiteral("END"), QStringLiteral("VTODO"));
}

QByteArray ical::CalendarWriter::finish()
{
    property(QStringLiteral("END"), QStringLiteral("VCALENDAR"));
    // exchange hands out the text and leaves the buffer empty. A second call would return only an
    // END:VCALENDAR line.
    return std::exchange(m_out, {});
}

void ical::CalendarWriter::property(const QString &name, const QString &value)
{
    // The value is not escaped here; free text reaches this through textProperty.
    m_out += foldLine(name + u':' + value);
}

void ical::CalendarWriter::textProperty(const QString &name, const QString &text)
{
    property(name, escapeText(text));
}

void ical::CalendarWriter::categories(const QStringList &names)
{
    if (names.isEmpty())
        return;
    QStringList escaped;
    for (const QString &name : names)
        escaped += escapeText(name);
    // Each name is escaped before joining, so a comma inside a name stays part of it: {"a,b","c"}
    // gives "a\,b,c".
    property(QStringLiteral("CATEGORIES"), escaped.join(u','));
}

void ical::CalendarWriter::person(const QString &name, const Person &who)
{
    // The display name goes into the CN parameter, and the uri is written as the value without
    // escaping.
    property(name + QStringLiteral(";CN=") + parameterValue(who.name), who.uri);
}
