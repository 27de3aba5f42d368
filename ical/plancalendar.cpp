/*
 * Turns plan entries into one iCalendar of to-dos. planTexts looks up the user's language strings
 * once. planCalendar hands each plan with those strings to planTodo, sets its LAST-MODIFIED and
 * passes it to a CalendarWriter whose finish() returns the bytes.
 */
#include "plancalendar.h"

#include "texts.h"

namespace {

constexpr int kTextContent = 244;
constexpr int kTextComment = 258;
constexpr int kTextFeedback = 259;
constexpr int kTextPriorityFirst = 95;
constexpr int kTextStopped = 490;
constexpr int kTextCalendarName = 491;

} // namespace

ical::PlanTexts ical::planTexts(int languageBase)
{
    PlanTexts result;
    result.content = texts::text(languageBase, kTextContent);
    result.feedback = texts::text(languageBase, kTextFeedback);
    result.comment = texts::text(languageBase, kTextComment);
    result.stopped = texts::text(languageBase, kTextStopped);
    // Names are appended from consecutive entries in order 0 to 3, so index i of priorities
    // matches plan priority i; planTodo checks the index against the list's size.
    for (int priority = 0; priority < 4; ++priority)
        result.priorities += texts::text(languageBase, kTextPriorityFirst + priority);
    return result;
}

QByteArray ical::planCalendar(const QList<PlanEntry> &plans, const QList<QDateTime> &modified, const QString &server,
                              int languageBase, const QTimeZone &zone, const QDateTime &from, const QDateTime &to,
                              const QDateTime &stamp)
{
    const PlanTexts texts = planTexts(languageBase);
    CalendarWriter writer(QStringLiteral("-//Tarnly//Plans//EN"), texts::text(languageBase, kTextCalendarName), zone,
                          from, to, stamp);
    for (qsizetype i = 0; i < plans.size(); ++i) {
        Todo todo = planTodo(plans.at(i), server, texts);
        // value(i) gives a default QDateTime when modified is shorter than plans, instead of
        // reading past its end.
        todo.lastModified = modified.value(i);
        writer.addTodo(todo);
    }
    return writer.finish();
}
