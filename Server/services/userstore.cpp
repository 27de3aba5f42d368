/*
 * Reads the user directory and writes name and stored-password changes, each method running one
 * fixed statement on the context. departments and users return only rows not flagged as deleted,
 * in their stored order. The three name lookups share names, which maps a statement's first column
 * to its second.
 */
#include "userstore.h"

#include "dbcontext.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// Ordered by OrderNumber alone, so a department may come before its parent in the list.
const QString kDepartments =
    QStringLiteral("SELECT DeptID,PID,DeptName,OrderNumber FROM TDept WHERE isDel=0 ORDER BY OrderNumber ASC");
const QString kJobNames = QStringLiteral("SELECT JOBID,JOBName FROM TJob");
const QString kLevelNames = QStringLiteral("SELECT LevelID,LevelName FROM TLevel");
const QString kSendRightNames = QStringLiteral("SELECT SendID,SendName FROM TSend");
const QString kUsers =
    QStringLiteral("SELECT UserID,DeptID,UserName,UserCode,Psw,JobID,LevelID,SendID,BoardID,ThePosition,Lang "
                   "FROM TUser WHERE IsDel=0 ORDER BY ThePosition ASC");
const QString kExists = QStringLiteral("SELECT UserID FROM TUser WHERE UserID=:vUserID");
const QString kSetPassword = QStringLiteral("UPDATE TUser SET Psw=:vPsw WHERE UserID=:vUserID");
const QString kRename = QStringLiteral("UPDATE TUser SET UserName=:vUserName WHERE UserID=:vUserID");
const QString kRenameAndSetPassword =
    QStringLiteral("UPDATE TUser SET UserName=:vUserName, Psw=:vPsw WHERE UserID=:vUserID");

} // namespace

UserStore::UserStore(DbContext &db)
    : m_db(db)
{
}

QList<Branch> UserStore::departments()
{
    QList<Branch> departments;
    QSqlQuery row = m_db.exec(kDepartments);
    while (row.next()) {
        Branch branch{};
        branch.ID = row.value(0).toInt();
        branch.ParentID = row.value(1).toInt();
        branch.Name.set(row.value(2).toString());
        branch.Position = row.value(3).toInt();
        departments.append(branch);
    }
    return departments;
}

QHash<int, QString> UserStore::jobNames()
{
    return names(kJobNames);
}

QHash<int, QString> UserStore::levelNames()
{
    return names(kLevelNames);
}

QHash<int, QString> UserStore::sendRightNames()
{
    return names(kSendRightNames);
}

QList<StoredUser> UserStore::users()
{
    QList<StoredUser> users;
    QSqlQuery row = m_db.exec(kUsers);
    while (row.next()) {
        StoredUser user;
        user.id = row.value(0).toInt();
        user.departmentId = row.value(1).toInt();
        user.name = row.value(2).toString();
        user.loginCode = row.value(3).toString();
        // Copied as the column holds it; the setters below likewise write the given text
        // unchanged.
        user.storedPassword = row.value(4).toString();
        user.jobId = row.value(5).toInt();
        user.levelId = row.value(6).toInt();
        user.sendId = row.value(7).toInt();
        user.boardId = row.value(8).toInt();
        user.position = row.value(9).toInt();
        user.language = row.value(10).toInt();
        users.append(user);
    }
    return users;
}

// Finds any row with that id, including users flagged as deleted, unlike users().
bool UserStore::exists(int userId)
{
    return m_db.exec(kExists, {userId}).next();
}

void UserStore::setStoredPassword(int userId, const QString &stored)
{
    m_db.exec(kSetPassword, {stored, userId});
}

void UserStore::rename(int userId, const QString &name)
{
    // A missing id updates nothing and reports nothing.
    m_db.exec(kRename, {name, userId});
}

void UserStore::renameAndSetPassword(int userId, const QString &name, const QString &stored)
{
    // One statement, so the name and the password change together or not at all.
    m_db.exec(kRenameAndSetPassword, {name, stored, userId});
}

// Expects a statement whose first two columns are an integer key and a name.
QHash<int, QString> UserStore::names(const QString &statement)
{
    QHash<int, QString> names;
    QSqlQuery row = m_db.exec(statement);
    while (row.next())
        names.insert(row.value(0).toInt(), row.value(1).toString());
    return names;
}
