/*
 * Adds, edits, moves, removes and reads user accounts in TUser. Each operation goes through an
 * AdminScope change or read, which hands a DbContext to a lambda. Before each write, check or the
 * require helpers run and throw AdminRefusal when a rule fails, so a refused change reaches no
 * INSERT or UPDATE. Passwords pass through checkedPassword and are stored only as passwords::hash
 * values. Removal first reads, then ends the user's sessions, then deletes inside a change.
 */
#include "useradmin.h"

#include "admininput.h"
#include "adminscope.h"
#include "admintexts.h"
#include "namelistadmin.h"

#include "passwords.h"
#include "ticksource.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

UserRow rowFrom(const QSqlQuery &query)
{
    // The column order follows kSelectRow: id, code and name, then department, job, level, send
    // right and board.
    return {query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(), query.value(3).toInt(),
            query.value(4).toInt(), query.value(5).toInt(),    query.value(6).toInt(),    query.value(7).toInt()};
}

const QString kSelectRow =
    QStringLiteral("SELECT UserID,UserCode,UserName,DeptID,JobID,LevelID,SendID,BoardID FROM TUser WHERE UserID=?");

std::optional<UserRow> readRow(DbContext &db, int id)
{
    QSqlQuery query = db.exec(kSelectRow, {id});
    return query.next() ? std::optional(rowFrom(query)) : std::nullopt;
}

// exceptId skips the row being edited, so keeping one's own login name is not a clash; add passes
// 0.
bool codeTaken(DbContext &db, const QString &code, int exceptId)
{
    QSqlQuery query =
        db.exec(QStringLiteral("SELECT UserID FROM TUser WHERE UserCode=? AND UserID<>?"), {code, exceptId});
    return query.next();
}

} // namespace

UserAdmin::UserAdmin(AdminScope &scope)
    : m_scope(scope)
{
}

int UserAdmin::newPosition()
{
    return int(monotonicTicks());
}

void UserAdmin::requireExisting(DbContext &db, int id) const
{
    if (!readRow(db, id))
        throw AdminRefusal{m_scope.text(adminText::NoSuchAccount) + QString::number(id)};
}

void UserAdmin::requireDepartment(DbContext &db, int deptId) const
{
    // Only departments with isDel=0 count, so a removed department cannot receive users.
    QSqlQuery department = db.exec(QStringLiteral("SELECT DeptID FROM TDept WHERE DeptID=? AND isDel=0"), {deptId});
    if (!department.next())
        throw AdminRefusal{m_scope.text(adminText::NoSuchDepartment) + QString::number(deptId)};
}

// The checks of the account dialog's OK button and of the names it refers to.
void UserAdmin::check(DbContext &db, UserRow &row, const UserRow *before) const
{
    // The checked values replace the input, so what gets stored is what admininput::checked
    // returns.
    row.code = admininput::checked(m_scope, adminText::LoginName, row.code, kCodeLength);
    row.name = admininput::checked(m_scope, adminText::Name, row.name, kNameLength);
    if (row.code.isEmpty() || row.name.isEmpty())
        throw AdminRefusal{m_scope.text(adminText::CodeAndNameEmpty)};
    // On an edit the department is checked only when it changed. edit never changes deptId, so in
    // practice only add checks it here.
    if (!before || before->deptId != row.deptId)
        requireDepartment(db, row.deptId);
    // An edit checks only the references it changes: an old row may name a removed entry.
    const struct {
        NameList list;
        int id;
        int before;
        int missingText;
    } references[] = {{NameList::Jobs, row.jobId, before ? before->jobId : 0, adminText::NoSuchJob},
                      {NameList::Levels, row.levelId, before ? before->levelId : 0, adminText::NoSuchLevel},
                      {NameList::SendRights, row.sendId, before ? before->sendId : 0, adminText::NoSuchSendRight}};
    // A zero id means none and is never looked up. Example: an edit that keeps jobId 7 passes even
    // if job 7 was removed, while changing it to 9 when no job 9 exists refuses with the NoSuchJob
    // text followed by 9.
    for (const auto &reference : references) {
        if (reference.id != 0 && reference.id != reference.before
            && !NameListAdmin::exists(db, reference.list, reference.id))
            throw AdminRefusal{m_scope.text(reference.missingText) + QString::number(reference.id)};
    }
    // Only -1, 0 and 1 are accepted, as UserRow.boardId lists them.
    if (row.boardId < -1 || row.boardId > 1)
        throw AdminRefusal{m_scope.text(adminText::BoardOutOfRange)};
    // Runs last, on the login name as already checked.
    if (codeTaken(db, row.code, before ? before->id : 0))
        throw AdminRefusal{m_scope.text(adminText::LoginName) + u' ' + row.code + u' '
                           + m_scope.text(adminText::AlreadyExists)};
}

AdminResult UserAdmin::add(const UserRow &user, const QString &password)
{
    return m_scope.change([&](DbContext &db) {
        UserRow row = user;
        // check runs before the key is taken and the row is written.
        check(db, row, nullptr);
        row.id = db.nextKey(QStringLiteral("TUser"));
        // IsDel is written as 0. The password is checked and hashed inside the change, so an
        // invalid password refuses the whole add.
        db.exec(
            QStringLiteral(
                "INSERT INTO TUser (UserID,UserName,UserCode,Psw,DeptID,JobID,LevelID,SendID,BoardID,IsDel,ThePosition) "
                "VALUES (?,?,?,?,?,?,?,?,?,0,?)"),
            {row.id, row.name, row.code, passwords::hash(checkedPassword(password)), row.deptId,
             row.jobId, row.levelId, row.sendId, row.boardId, newPosition()});
        return row.id;
    });
}

AdminResult UserAdmin::edit(int id, const UserChanges &changes)
{
    return m_scope.change([&](DbContext &db) {
        std::optional<UserRow> current = readRow(db, id);
        if (!current)
            throw AdminRefusal{m_scope.text(adminText::NoSuchAccount) + QString::number(id)};
        UserRow row = *current;
        // Unset fields fall back to the stored values. deptId is not among them; move changes it.
        row.code = changes.code.value_or(row.code);
        row.name = changes.name.value_or(row.name);
        row.jobId = changes.jobId.value_or(row.jobId);
        row.levelId = changes.levelId.value_or(row.levelId);
        row.sendId = changes.sendId.value_or(row.sendId);
        row.boardId = changes.boardId.value_or(row.boardId);
        // check gets the stored row as before, so references that did not change are not checked
        // again.
        check(db, row, &*current);
        db.exec(QStringLiteral(
                    "UPDATE TUser SET UserCode=?,UserName=?,JobID=?,LevelID=?,SendID=?,BoardID=? WHERE UserID=?"),
                {row.code, row.name, row.jobId, row.levelId, row.sendId, row.boardId, id});
        // The password is written by a separate UPDATE in the same change, and only when it is
        // given.
        if (changes.password)
            db.exec(QStringLiteral("UPDATE TUser SET Psw=? WHERE UserID=?"),
                    {passwords::hash(checkedPassword(*changes.password)), id});
        return id;
    });
}

AdminResult UserAdmin::move(int id, int deptId)
{
    return m_scope.change([&](DbContext &db) {
        requireExisting(db, id);
        requireDepartment(db, deptId);
        db.exec(QStringLiteral("UPDATE TUser SET DeptID=? WHERE UserID=?"), {deptId, id});
        return id;
    });
}

QString UserAdmin::checkedPassword(const QString &password) const
{
    return admininput::checked(m_scope, adminText::Password, password, kPasswordLength);
}

AdminResult UserAdmin::setPassword(int id, const QString &password)
{
    UserChanges changes;
    changes.password = password;
    // Runs a full edit with no other field set, so check still runs on the stored row and its
    // login name must still be unique.
    return edit(id, changes);
}

AdminResult UserAdmin::remove(int id)
{
    // The existence check comes before endSessions, so an unknown id ends no session.
    const AdminResult found = m_scope.read([&](DbContext &db) { requireExisting(db, id); });
    if (!found)
        return found;
    m_scope.endSessions({id});

    return m_scope.change([&](DbContext &db) {
        // Checked again inside the change, because the account may have gone between the read and
        // the change.
        requireExisting(db, id);
        // Rows that name the user are deleted before the TUser row itself.
        static const QStringList statements{
            QStringLiteral("DELETE FROM TPlan WHERE ToID=?"),
            QStringLiteral("DELETE FROM TLog WHERE UserID=?"),
            QStringLiteral("DELETE FROM TMsg WHERE toObj=?"),
            QStringLiteral("DELETE FROM TUser WHERE UserID=?"),
        };
        for (const QString &statement : statements)
            db.exec(statement, {id});
        return id;
    });
}

AdminResult UserAdmin::find(int id, UserRow *row)
{
    return m_scope.read([&](DbContext &db) {
        const std::optional<UserRow> found = readRow(db, id);
        if (!found)
            throw AdminRefusal{m_scope.text(adminText::NoSuchAccount) + QString::number(id)};
        *row = *found;
    });
}
