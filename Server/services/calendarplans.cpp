/*
 * Reads a user's plans for a calendar feed from TPlan in one UNION statement and copies each row
 * into an ical::PlanEntry, converting BeginDate through the dialect in both directions.
 */
#include "calendarplans.h"

#include "dbcontext.h"
#include "sqldialect.h"

#include <QSqlQuery>

namespace {

// Two branches instead of an OR, so that each can use its own index.
const QString kPlans = QStringLiteral(
    "select ID,Title,Content,DoText,ReText,BeginDate,Status,priority,FromID,FromName,ToID,ToName from TPlan "
    "where ToID=:vUser and BeginDate>=:vFrom and BeginDate<:vTo "
    "union select ID,Title,Content,DoText,ReText,BeginDate,Status,priority,FromID,FromName,ToID,ToName from TPlan "
    "where FromID=:vUser2 and BeginDate>=:vFrom2 and BeginDate<:vTo2 order by 6,1");

} // namespace

CalendarPlans::CalendarPlans(DbContext &db)
    : m_db(db)
{
}

QList<ical::PlanEntry> CalendarPlans::of(int userId, const QDateTime &from, const QDateTime &to)
{
    const SqlDialect &dialect = m_db.dialect();
    const QVariant begin = dialect.dateTimeValue(from);
    const QVariant end = dialect.dateTimeValue(to);
    // The six values match the six placeholders in order: user, start and end for the ToID branch,
    // then again for the FromID branch. UNION drops duplicate rows, so a plan with the user as
    // both FromID and ToID appears once, and order by 6,1 sorts by BeginDate, then ID.
    QSqlQuery row = m_db.exec(kPlans, {userId, begin, end, userId, begin, end});
    QList<ical::PlanEntry> plans;
    while (row.next()) {
        ical::PlanEntry plan;
        plan.id = row.value(0).toInt();
        plan.title = row.value(1).toString();
        plan.content = row.value(2).toString();
        plan.feedback = row.value(3).toString();
        plan.comment = row.value(4).toString();
        plan.due = dialect.dateTimeFrom(row.value(5));
        plan.status = row.value(6).toInt();
        plan.priority = row.value(7).toInt();
        plan.fromId = row.value(8).toInt();
        plan.fromName = row.value(9).toString();
        plan.toId = row.value(10).toInt();
        plan.toName = row.value(11).toString();
        plans += plan;
    }
    return plans;
}
