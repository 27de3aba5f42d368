#pragma once

#include "adminresult.h"

#include <QString>
#include <QVector>

class AdminScope;
class DbContext;

// The name lists that users refer to by id: jobs and levels are maintained, the message
// sending groups only read.
enum class NameList { Jobs, Levels, SendRights };

struct NamedRow {
    int id = 0;
    QString name;
};

class NameListAdmin
{
public:
    // The width of the name columns.
    static constexpr int kNameLength = 40;

    NameListAdmin(AdminScope &scope, NameList list);

    AdminResult list(QVector<NamedRow> *rows);
    // The new entry's id.
    AdminResult add(const QString &name);
    AdminResult rename(int id, const QString &name);
    // Refused while any user has the entry.
    AdminResult remove(int id);

    // True when the list has an entry with this id.
    static bool exists(DbContext &db, NameList list, int id);
    // "职位" or "安排权限": the word the refusals start with.
    QString kindText() const;

private:
    QString cleanName(const QString &name) const;
    void requireExisting(DbContext &db, int id) const;
    bool nameTaken(DbContext &db, const QString &name, int exceptId) const;

    AdminScope &m_scope;
    const NameList m_list;
};
