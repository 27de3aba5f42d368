/*
 * Keeps the department tree in TDept, where each row points to its parent through PID and 0 marks
 * the top level. It also removes a branch together with its users and their rows. Each public
 * operation runs its database work inside m_scope.change or m_scope.read, and the callback throws
 * AdminRefusal to refuse; cleanName and requireExisting do the checks these operations share.
 * subtree walks the parent links that parents loads, and both move and remove depend on it. remove
 * is the only operation done in two passes: it first reads whose sessions to end, then deletes.
 */
#include "departmentadmin.h"

#include "admininput.h"
#include "adminscope.h"
#include "admintexts.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Any row with this name counts, whatever its isDel, so a name stays taken for as long as some row
// carries it.
bool nameTaken(DbContext &db, const QString &name)
{
    QSqlQuery query = db.exec(QStringLiteral("SELECT DeptID FROM TDept WHERE DeptName=?"), {name});
    return query.next();
}

// A row with isDel set counts as missing here.
bool departmentExists(DbContext &db, int id)
{
    QSqlQuery query = db.exec(QStringLiteral("SELECT DeptID FROM TDept WHERE DeptID=? AND isDel=0"), {id});
    return query.next();
}

// Every row, marked deleted or not, as child id to parent id, so a walk over the map also passes
// through rows marked deleted.
QHash<int, int> parents(DbContext &db)
{
    QHash<int, int> parentOf;
    QSqlQuery query = db.exec(QStringLiteral("SELECT DeptID,PID FROM TDept"));
    while (query.next())
        parentOf.insert(query.value(0).toInt(), query.value(1).toInt());
    return parentOf;
}

// Every user whose DeptID is one of the given departments, with one query per department; remove
// uses this to know whose sessions to end.
QVector<int> usersOf(DbContext &db, const QVector<int> &departments)
{
    QVector<int> users;
    for (const int department : departments) {
        QSqlQuery query = db.exec(QStringLiteral("SELECT UserID FROM TUser WHERE DeptID=?"), {department});
        while (query.next())
            users.append(query.value(0).toInt());
    }
    return users;
}

} // namespace

DepartmentAdmin::DepartmentAdmin(AdminScope &scope)
    : m_scope(scope)
{
}

QString DepartmentAdmin::cleanName(const QString &name) const
{
    const QString clean = admininput::checked(m_scope, adminText::Name, name, kNameLength);
    if (clean.isEmpty())
        throw AdminRefusal{m_scope.text(adminText::NameEmpty)};
    return clean;
}

void DepartmentAdmin::requireExisting(DbContext &db, int id) const
{
    if (!departmentExists(db, id))
        throw AdminRefusal{m_scope.text(adminText::NoSuchDepartment) + QString::number(id)};
}

QVector<int> DepartmentAdmin::subtree(DbContext &db, int id)
{
    const QHash<int, int> parentOf = parents(db);
    QVector<int> found{id};
    QSet<int> seen{id};
    // Breadth first; a damaged table with a loop in it still ends.
    for (qsizetype i = 0; i < found.size(); ++i) {
        // Each pass scans the whole map for children of found[i], and seen keeps a key from being
        // added twice. Example: rows 2 and 4 have PID 1 and row 3 has PID 2, so subtree(1) gives
        // 1, then 2 and 4 in hash order, then 3. With 2 under 1 and 1 under 2, the walk from 1
        // adds 2, finds 1 already seen and stops.
        for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it) {
            if (it.value() == found[i] && !seen.contains(it.key())) {
                seen.insert(it.key());
                found.append(it.key());
            }
        }
    }
    return found;
}

AdminResult DepartmentAdmin::add(const QString &name, int parentId)
{
    return m_scope.change([&](DbContext &db) {
        const QString clean = cleanName(name);
        if (parentId != 0)
            requireExisting(db, parentId);
        if (nameTaken(db, clean))
            throw AdminRefusal{m_scope.text(adminText::DepartmentExists)};
        const int id = db.nextKey(QStringLiteral("TDept"));
        // New departments come after the others.
        QSqlQuery order = db.exec(QStringLiteral("SELECT MAX(OrderNumber) FROM TDept"));
        // MAX over an empty table still yields one row holding NULL, which toInt reads as 0, so
        // the first department gets OrderNumber 1; the 1 after the colon covers a query that
        // yields no row at all.
        const int orderNumber = order.next() ? order.value(0).toInt() + 1 : 1;
        db.exec(QStringLiteral("INSERT INTO TDept (DeptID,PID,DeptName,isDel,OrderNumber) VALUES (?,?,?,0,?)"),
                {id, parentId, clean, orderNumber});
        return id;
    });
}

AdminResult DepartmentAdmin::rename(int id, const QString &name)
{
    return m_scope.change([&](DbContext &db) {
        const QString clean = cleanName(name);
        requireExisting(db, id);
        if (nameTaken(db, clean))
            throw AdminRefusal{clean + m_scope.text(adminText::AlreadyExists)};
        db.exec(QStringLiteral("UPDATE TDept SET DeptName=? WHERE DeptID=?"), {clean, id});
        return id;
    });
}

AdminResult DepartmentAdmin::move(int id, int parentId)
{
    return m_scope.change([&](DbContext &db) {
        requireExisting(db, id);
        if (parentId != 0)
            requireExisting(db, parentId);
        // subtree always includes id itself, so a move under the department itself is refused, as
        // is a move under any descendant.
        if (subtree(db, id).contains(parentId))
            throw AdminRefusal{m_scope.text(adminText::MoveUnderOwnBranch)};
        db.exec(QStringLiteral("UPDATE TDept SET PID=? WHERE DeptID=?"), {parentId, id});
        return id;
    });
}

AdminResult DepartmentAdmin::remove(int id)
{
    // The sessions end before any record goes, and outside the transaction, so that no
    // broadcast holds the database's write lock.
    QVector<int> users;
    // A refusal here, such as an unknown id, returns before any session is ended.
    const AdminResult found = m_scope.read([&](DbContext &db) {
        requireExisting(db, id);
        users = usersOf(db, subtree(db, id));
    });
    if (!found)
        return found;
    m_scope.endSessions(users);

    return m_scope.change([&](DbContext &db) {
        // Checked and walked again inside the transaction, because the tree may have changed since
        // the read above.
        requireExisting(db, id);
        const QVector<int> departments = subtree(db, id);
        // The TUser row goes last: every statement before it finds the department's users through
        // TUser.DeptID, and it would match nothing once those rows were gone.
        static const QStringList statements{
            QStringLiteral("DELETE FROM TMsg WHERE toObj IN (SELECT UserID FROM TUser WHERE DeptID=?)"),
            QStringLiteral("DELETE FROM TBoard WHERE FromID IN (SELECT UserID FROM TUser WHERE DeptID=?)"),
            QStringLiteral("DELETE FROM TPlan WHERE ToID IN (SELECT UserID FROM TUser WHERE DeptID=?)"),
            QStringLiteral("DELETE FROM TPlan WHERE FromID IN (SELECT UserID FROM TUser WHERE DeptID=?)"),
            QStringLiteral("DELETE FROM TLog WHERE UserID IN (SELECT UserID FROM TUser WHERE DeptID=?)"),
            QStringLiteral("DELETE FROM TDept WHERE DeptID=?"),
            QStringLiteral("DELETE FROM TUser WHERE DeptID=?"),
        };
        // Every statement runs once for each department in the subtree's parents-before-children
        // order, and each run touches only the rows of that one department.
        for (const int department : departments) {
            for (const QString &statement : statements)
                db.exec(statement, {department});
        }
        return id;
    });
}
