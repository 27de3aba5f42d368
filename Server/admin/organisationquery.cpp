/*
 * Reads the department and user lists for display. Each list is read inside m_scope.read into a
 * caller's vector that is cleared first.
 */
#include "organisationquery.h"

#include "adminscope.h"

#include <QSqlQuery>
#include <QVariant>

OrganisationQuery::OrganisationQuery(AdminScope &scope)
    : m_scope(scope)
{
}

AdminResult OrganisationQuery::departments(QVector<DepartmentRow> *rows)
{
    rows->clear();
    return m_scope.read([&](DbContext &db) {
        // Departments marked deleted are left out, and equal OrderNumbers fall back to id order.
        QSqlQuery query = db.exec(QStringLiteral(
            "SELECT DeptID,PID,DeptName,OrderNumber FROM TDept WHERE isDel=0 ORDER BY OrderNumber,DeptID"));
        while (query.next())
            rows->append(
                {query.value(0).toInt(), query.value(1).toInt(), query.value(2).toString(), query.value(3).toInt()});
    });
}

AdminResult OrganisationQuery::users(QVector<UserRow> *rows)
{
    rows->clear();
    return m_scope.read([&](DbContext &db) {
        // Users marked deleted are left out, ordered by ThePosition and then by id; the braces
        // below fill UserRow's fields in the order of the selected columns.
        QSqlQuery query =
            db.exec(QStringLiteral("SELECT UserID,UserCode,UserName,DeptID,JobID,LevelID,SendID,BoardID FROM TUser "
                                   "WHERE IsDel=0 ORDER BY ThePosition,UserID"));
        while (query.next())
            rows->append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                          query.value(3).toInt(), query.value(4).toInt(), query.value(5).toInt(),
                          query.value(6).toInt(), query.value(7).toInt()});
    });
}
