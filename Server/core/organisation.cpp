#include "organisation.h"

#include "servercontext.h"

#include "dbcontext.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QVariant>

namespace {

QHash<int, QString> nameList(DbContext &db, const QString &statement)
{
    QHash<int, QString> names;
    QSqlQuery query = db.exec(statement);
    while (query.next())
        names.insert(query.value(0).toInt(), query.value(1).toString());
    return names;
}

Branch branchFrom(const QSqlQuery &row)
{
    Branch branch{};
    branch.ID = row.value(0).toInt();
    branch.ParentID = row.value(1).toInt();
    branch.Name.set(row.value(2).toString());
    branch.Position = row.value(3).toInt();
    return branch;
}

} // namespace

Organisation Organisation::load(DbContext &db)
{
    Organisation organisation;
    QSqlQuery departments = db.exec(
        QStringLiteral("SELECT DeptID,PID,DeptName,OrderNumber FROM TDept WHERE isDel=0 ORDER BY OrderNumber ASC"));
    while (departments.next())
        organisation.departments.append(branchFrom(departments));

    const QHash<int, QString> jobs = nameList(db, QStringLiteral("SELECT JOBID,JOBName FROM TJob"));
    const QHash<int, QString> levels = nameList(db, QStringLiteral("SELECT LevelID,LevelName FROM TLevel"));
    const QHash<int, QString> sendRights = nameList(db, QStringLiteral("SELECT SendID,SendName FROM TSend"));

    const QDate today = QDate::currentDate();
    QSqlQuery users = db.exec(QStringLiteral("SELECT UserID,DeptID,UserName,UserCode,Psw,JobID,LevelID,SendID,BoardID,ThePosition,Lang "
                                             "FROM TUser WHERE IsDel=0 ORDER BY ThePosition ASC"));
    while (users.next()) {
        UserEntry entry;
        Employee &user = entry.record;
        user.ID = users.value(0).toInt();
        user.BranchID = users.value(1).toInt();
        user.Name.set(users.value(2).toString());
        user.LoginName.set(users.value(3).toString());
        entry.storedPassword = users.value(4).toString();
        user.LevelID = users.value(6).toInt();
        user.SendID = users.value(7).toInt();
        user.BoardID = users.value(8).toInt();
        user.Position = users.value(9).toInt();
        user.Language = std::max(users.value(10).toInt(), 10000);
        user.Sex.set(QStringLiteral("M"));
        user.State.setBytes(UserTable::kStop);
        user.TheYear = today.year();
        user.TheMonth = today.month();

        QString toolTips = jobs.value(users.value(5).toInt());
        if (levels.contains(user.LevelID))
            toolTips += u'/' + levels.value(user.LevelID);
        if (sendRights.contains(user.SendID))
            toolTips += u'/' + sendRights.value(user.SendID);
        user.ToolTips.set(toolTips);
        organisation.users.append(std::move(entry));
    }
    return organisation;
}

void Organisation::install(ServerContext &context) &&
{
    context.departments().replace(std::move(departments));
    context.users().replace(std::move(users));
}
