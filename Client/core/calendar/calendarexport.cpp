/*
 * Turns the plans of a query answer into an iCalendar document and writes it to disk. planEntry
 * decodes each record into plain values. calendarOf gathers these values and stretches a time
 * range to cover every due date and the present moment. save replaces the target file through
 * QSaveFile, so a reader sees either the old file or the whole new one.
 */
#include "calendarexport.h"

#include "plancalendar.h"
#include "wiredate.h"

#include <QSaveFile>

#include <algorithm>

ical::PlanEntry calendarexport::planEntry(const TCBPlanAll &plan)
{
    const TCBPlan &head = plan.CBPlan;
    ical::PlanEntry entry;
    entry.id = head.id;
    entry.title = head.Title.wholeText();
    entry.content = longText(plan.Content, plan.Length);
    entry.feedback = plan.DoText.wholeText();
    entry.comment = plan.ReText.wholeText();
    entry.due = fromWireDate(head.BeginDate);
    entry.status = head.Status;
    entry.priority = head.priority;
    entry.fromId = head.FromID;
    entry.fromName = head.FromName.wholeText();
    entry.toId = head.ToID;
    entry.toName = head.ToName.wholeText();
    return entry;
}

QByteArray calendarexport::calendarOf(const PlanResultSet &results, const QString &server, int languageBase,
                                      const QDateTime &now)
{
    QList<ical::PlanEntry> plans;
    for (const TCBPlanAll &row : results.rows)
        plans += planEntry(row);
    // The range starts and ends at now, so an empty answer still gets a range around the present,
    // widened by a day on each side. Each due date can only widen it.
    QDateTime from = now;
    QDateTime to = now;
    for (const ical::PlanEntry &plan : plans) {
        from = std::min(from, plan.due);
        to = std::max(to, plan.due);
    }
    // The plans carry no time of their last change: the export is their newest known state.
    const QList<QDateTime> modified(plans.size(), now);
    return ical::planCalendar(plans, modified, server, languageBase, QTimeZone::systemTimeZone(), from.addDays(-1),
                              to.addDays(1), now);
}

bool calendarexport::save(const QString &path, const QByteArray &calendar, QString *error)
{
    QSaveFile file(path);
    // A short write also counts as failure. Without a commit, QSaveFile drops its temporary file
    // and leaves the old file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(calendar) != calendar.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
