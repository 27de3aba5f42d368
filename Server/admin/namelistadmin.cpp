/*
 * Maintains the id-and-name tables that TUser refers to, with one NameListAdmin per table. tableOf
 * maps the list kind to its table, key, name and TUser column. sql writes those fixed names into
 * statement patterns, while values travel as bound parameters. Writes run inside m_scope.change
 * and throw AdminRefusal to refuse.
 */
#include "namelistadmin.h"

#include "admininput.h"
#include "adminscope.h"
#include "admintexts.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// Table, key column, name column and the TUser column that refers to it; fixed texts only.
struct ListTable {
    const char *table;
    const char *key;
    const char *name;
    const char *userColumn;
    int missingText;
};

// SendRights, and any value the switch does not return for, gets TSend.
ListTable tableOf(NameList list)
{
    switch (list) {
    case NameList::Jobs: return {"TJob", "JOBID", "JOBName", "JobID", adminText::NoSuchJob};
    case NameList::Levels: return {"TLevel", "LevelID", "LevelName", "LevelID", adminText::NoSuchLevel};
    case NameList::SendRights: break;
    }
    return {"TSend", "SendID", "SendName", "SendID", adminText::NoSuchSendRight};
}

// Replaces the placeholders {T}, {I}, {N} and {U}. For Jobs, "SELECT {I} FROM {T}" becomes "SELECT
// JOBID FROM TJob".
QString sql(const char *pattern, const ListTable &t)
{
    return QString::fromLatin1(pattern)
        .replace(QStringLiteral("{T}"), QLatin1StringView(t.table))
        .replace(QStringLiteral("{I}"), QLatin1StringView(t.key))
        .replace(QStringLiteral("{N}"), QLatin1StringView(t.name))
        .replace(QStringLiteral("{U}"), QLatin1StringView(t.userColumn));
}

} // namespace

NameListAdmin::NameListAdmin(AdminScope &scope, NameList list)
    : m_scope(scope)
    , m_list(list)
{
}

QString NameListAdmin::kindText() const
{
    return m_scope.text(m_list == NameList::Jobs         ? adminText::Jobs
                            : m_list == NameList::Levels ? adminText::Levels
                                                         : adminText::SendRights);
}

bool NameListAdmin::exists(DbContext &db, NameList list, int id)
{
    QSqlQuery query = db.exec(sql("SELECT {I} FROM {T} WHERE {I}=?", tableOf(list)), {id});
    return query.next();
}

QString NameListAdmin::cleanName(const QString &name) const
{
    const QString clean = admininput::checked(m_scope, adminText::Name, name, kNameLength);
    if (clean.isEmpty())
        throw AdminRefusal{m_scope.text(adminText::NameEmpty)};
    return clean;
}

void NameListAdmin::requireExisting(DbContext &db, int id) const
{
    if (!exists(db, m_list, id))
        throw AdminRefusal{m_scope.text(tableOf(m_list).missingText) + QString::number(id)};
}

// exceptId leaves one row out of the search. add passes 0, so every row counts. rename passes the
// entry's own id, so renaming entry 3 to the name it already has is not refused, while a name held
// by another entry still is.
bool NameListAdmin::nameTaken(DbContext &db, const QString &name, int exceptId) const
{
    QSqlQuery query = db.exec(sql("SELECT {I} FROM {T} WHERE {N}=? AND {I}<>?", tableOf(m_list)), {name, exceptId});
    return query.next();
}

AdminResult NameListAdmin::list(QVector<NamedRow> *rows)
{
    // Cleared first, so a failed read leaves only the rows appended before the failure.
    rows->clear();
    return m_scope.read([&](DbContext &db) {
        QSqlQuery query = db.exec(sql("SELECT {I},{N} FROM {T} ORDER BY {I}", tableOf(m_list)));
        while (query.next())
            rows->append({query.value(0).toInt(), query.value(1).toString()});
    });
}

AdminResult NameListAdmin::add(const QString &name)
{
    return m_scope.change([&](DbContext &db) {
        const QString clean = cleanName(name);
        if (nameTaken(db, clean, 0))
            throw AdminRefusal{kindText() + QStringLiteral("：") + clean + u' '
                               + m_scope.text(adminText::AlreadyExists)};
        const int id = db.nextKey(QLatin1StringView(tableOf(m_list).table));
        db.exec(sql("INSERT INTO {T} ({I},{N}) VALUES (?,?)", tableOf(m_list)), {id, clean});
        return id;
    });
}

AdminResult NameListAdmin::rename(int id, const QString &name)
{
    return m_scope.change([&](DbContext &db) {
        const QString clean = cleanName(name);
        requireExisting(db, id);
        if (nameTaken(db, clean, id))
            throw AdminRefusal{kindText() + QStringLiteral("：") + clean + m_scope.text(adminText::AlreadyExists)};
        db.exec(sql("UPDATE {T} SET {N}=? WHERE {I}=?", tableOf(m_list)), {clean, id});
        return id;
    });
}

AdminResult NameListAdmin::remove(int id)
{
    return m_scope.change([&](DbContext &db) {
        requireExisting(db, id);
        // NOT EXISTS: users without an entry (NULL) must not hide the users that have it.
        QSqlQuery unused =
            db.exec(sql("SELECT {I} FROM {T} WHERE {I}=? AND NOT EXISTS (SELECT 1 FROM TUser WHERE TUser.{U}={T}.{I})",
                        tableOf(m_list)),
                    {id});
        // No row means at least one user refers to the entry, since requireExisting has already
        // shown that the entry exists.
        if (!unused.next())
            throw AdminRefusal{m_scope.text(adminText::InUse)};
        db.exec(sql("DELETE FROM {T} WHERE {I}=?", tableOf(m_list)), {id});
        return id;
    });
}
