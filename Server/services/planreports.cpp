/*
 * Builds two read-only reports with StatementBuilder, so each optional filter adds its condition
 * and its value together and no value enters the statement text. query selects the plans between
 * two dates that the user published or was assigned, narrows them by name, title or content text
 * and status, and copies each row into a plan record. statusStatistics counts plans per assignee
 * and status within date, name, department-name and StatusScope limits, then joins users and
 * departments for the names.
 */
#include "planreports.h"

#include "dbcontext.h"
#include "rowvalues.h"
#include "sqldialect.h"
#include "statementbuilder.h"

#include <QSqlQuery>

namespace {

// Both bounds are strict, so a plan beginning exactly at BeginDate or EndDate is left out.
const QString kQuery =
    QStringLiteral("SELECT ID,ToName,Title,Status,TheYear,TheMonth,TheDay,priority,Content,TheCell,FromName,BeginDate "
                   "FROM TPlan where (BeginDate>? and BeginDate<?)");
// Appended last, after every optional condition, because it ends the statement.
const QString kQueryOrder = QStringLiteral(" order by BeginDate,Status,ID");

// The plans are counted per assignee and state first and only those few rows meet TUser and
// TDept, instead of joining every plan row; counting by state is cheaper per plan than summing a
// case for each. The sums are those of VStatus grouped by department and name.
const QString kStatistics = QStringLiteral(
    "SELECT d.DeptName,s.ToName,sum(CASE WHEN s.Status=0 THEN s.n ELSE 0 END),"
    "sum(CASE WHEN s.Status=1 THEN s.n ELSE 0 END),sum(CASE WHEN s.Status=2 THEN s.n ELSE 0 END),"
    "sum(CASE WHEN s.Status=3 THEN s.n ELSE 0 END),sum(s.n) FROM ("
    "SELECT ToID,ToName,Status,count(*) AS n FROM TPlan where 1=1");
// The LEFT JOINs keep assignees that have no user or department row; their DeptName comes back
// null.
const QString kStatisticsTail = QStringLiteral(
    " group by ToID,ToName,Status) s LEFT JOIN TUser u ON u.UserID=s.ToID LEFT JOIN TDept d ON d.DeptID=u.DeptID"
    " group by d.DeptName,s.ToName order by d.DeptName,s.ToName");

} // namespace

PlanReports::PlanReports(DbContext &db)
    : m_db(db)
{
}

QList<TCBPlanAll> PlanReports::query(const TCBQuery &conditions, int userId)
{
    const SqlDialect &dialect = m_db.dialect();
    StatementBuilder statement(
        kQuery, {rowvalues::date(dialect, conditions.BeginDate), rowvalues::date(dialect, conditions.EndDate)});
    // Blank or whitespace-only texts add no condition, so an empty search field matches
    // everything.
    if (const QString toName = conditions.ToName.text().trimmed(); !toName.isEmpty())
        statement.appendContains(m_db, QStringLiteral("ToName"), toName);
    if (const QString title = conditions.Title.text().trimmed(); !title.isEmpty())
        statement.appendContainsEither(m_db, QStringLiteral("Title"), QStringLiteral("Content"), title);
    if (const QString fromName = conditions.FromName.text().trimmed(); !fromName.isEmpty())
        statement.appendContains(m_db, QStringLiteral("FromName"), fromName);
    // A negative Status means any status.
    if (conditions.Status >= 0)
        statement.append(QStringLiteral(" and Status=?"), {conditions.Status});
    // Always added: whatever the other conditions say, a user sees only plans they are a party of.
    statement.append(QStringLiteral(" and (FromID=? or ToID=?)") + kQueryOrder, {userId, userId});

    QSqlQuery row = statement.exec(m_db);
    QList<TCBPlanAll> plans;
    while (row.next()) {
        TCBPlanAll plan{};
        TCBPlan &head = plan.CBPlan;
        head.id = row.value(0).toInt();
        rowvalues::setText(head.ToName, row.value(1));
        rowvalues::setText(head.Title, row.value(2));
        head.Status = row.value(3).toInt();
        head.TheYear = row.value(4).toInt();
        head.TheMonth = row.value(5).toInt();
        head.TheDay = row.value(6).toInt();
        head.priority = row.value(7).toInt();
        // Content and Length are filled together from one column. Fields the query does not
        // select, such as the party ids and attachment names, stay zero from the value
        // initialization.
        rowvalues::setLongText(plan.Content, plan.Length, row.value(8));
        head.TheCell = row.value(9).toInt();
        rowvalues::setText(head.FromName, row.value(10));
        head.BeginDate = rowvalues::wireDate(dialect, row.value(11));
        plans.append(plan);
    }
    return plans;
}

QList<TCBStatus> PlanReports::statusStatistics(const TCBQueryCon &conditions, const StatusScope &scope)
{
    const SqlDialect &dialect = m_db.dialect();
    StatementBuilder statement(kStatistics);
    // A BeginDate1 of 100 or less counts as no date range, and both bounds are then left out.
    if (conditions.BeginDate1 > 100)
        statement.append(
            QStringLiteral(" and (BeginDate>? and BeginDate<?)"),
            {rowvalues::date(dialect, conditions.BeginDate1), rowvalues::date(dialect, conditions.BeginDate2)});
    if (const QString userName = conditions.UserName.text().trimmed(); !userName.isEmpty())
        statement.appendContains(m_db, QStringLiteral("ToName"), userName);
    // The department name is matched in a subquery on users rather than through the outer join, so
    // the filter sits inside the inner count.
    if (const QString deptName = conditions.DeptName.text().trimmed(); !deptName.isEmpty())
        statement.append(
            QStringLiteral(" and ToID in (select UserID from TUser where DeptID in (select DeptID from TDept where ")
                + dialect.containsCondition(QStringLiteral("DeptName"), QStringLiteral("?")) + QStringLiteral("))"),
            {dialect.containsPattern(deptName)});
    switch (scope.reach) {
    case StatusScope::Reach::Everybody: break;
    case StatusScope::Reach::Departments: {
        QVariantList departments;
        for (const int id : scope.departments)
            departments.append(id);
        // Each department id gets its own placeholder: departments 4 and 9 give "in (?,?)" with
        // the values 4 and 9.
        statement.append(QStringLiteral(" and ToID in (select UserID from TUser where DeptID in (")
                             + StatementBuilder::placeholders(departments.size()) + QStringLiteral("))"),
                         departments);
        break;
    }
    case StatusScope::Reach::Self: statement.append(QStringLiteral(" and ToID=?"), {scope.userId}); break;
    }
    // The tail closes the inner select, so it must come after every condition.
    statement.append(kStatisticsTail);

    QSqlQuery row = statement.exec(m_db);
    QList<TCBStatus> rows;
    while (row.next()) {
        TCBStatus status{};
        rowvalues::setText(status.DeptName, row.value(0));
        rowvalues::setText(status.toName, row.value(1));
        status.nodo = row.value(2).toInt();
        status.doing = row.value(3).toInt();
        status.done = row.value(4).toInt();
        status.stop = row.value(5).toInt();
        status.allCount = row.value(6).toInt();
        rows.append(status);
    }
    return rows;
}
