#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

namespace ical {

// A person named only by a display name; `uri` identifies them (no mail addresses exist).
struct Person {
    QString name;
    QString uri;
};

struct Todo {
    QString uid;
    QString summary;
    QString description;
    QDateTime due; // written in the calendar's time zone
    QString status; // NEEDS-ACTION, IN-PROCESS, COMPLETED
    int priority = 0; // 1 highest .. 9 lowest, 0 undefined
    Person organizer;
    QList<Person> attendees;
    QStringList categories;
    QDateTime lastModified; // not written when invalid
};

// Writes one VCALENDAR. Every to-do's DUE is given in the time zone passed at construction,
// whose VTIMEZONE covers [from, to]; DTSTAMP is `stamp` in UTC.
class CalendarWriter
{
public:
    CalendarWriter(const QString &productId, const QString &calendarName, const QTimeZone &zone,
                   const QDateTime &from, const QDateTime &to, const QDateTime &stamp);

    void addTodo(const Todo &todo);
    QByteArray finish();

private:
    void property(const QString &name, const QString &value);
    void textProperty(const QString &name, const QString &text);
    void categories(const QStringList &names);
    void person(const QString &name, const Person &who);

    QTimeZone m_zone;
    QString m_stamp;
    QByteArray m_out;
};

// DATE-TIME forms: local time in a zone ("20261214T093000") and UTC ("20261214T013000Z").
QString localDateTime(const QDateTime &when, const QTimeZone &zone);
QString utcDateTime(const QDateTime &when);

} // namespace ical
