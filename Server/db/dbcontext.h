#pragma once

#include "sqldialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>

class DbLog;
class KeyAllocator;

// What one database operation works with: an open connection of the current thread, the
// engine's dialect and key allocation. Statements that fail are logged and throw DbError,
// which ends the operation with that error.
class DbContext
{
public:
    DbContext(QSqlDatabase& db, const SqlDialect& dialect, KeyAllocator& keys, const DbLog& log);

    QSqlDatabase& database() { return m_db; }
    const SqlDialect& dialect() const { return m_dialect; }

    // The next key of TPlan, TBoard, TFiles, TDept, TUser, TJob or TLevel.
    int nextKey(const QString& table);

    // A forward-only query prepared on this connection; bind its values, then exec() it.
    QSqlQuery prepare(const QString& statement);
    void exec(QSqlQuery& query);
    // Runs a statement with positional values bound in order ("?" or named placeholders).
    QSqlQuery exec(const QString& statement, const QVariantList& values = {});
    // Runs a statement and reports failure instead of throwing (probes, optional steps).
    bool tryExec(const QString& statement);

    const DbLog& log() const { return m_log; }

private:
    QSqlDatabase& m_db;
    const SqlDialect& m_dialect;
    KeyAllocator& m_keys;
    const DbLog& m_log;
};

using DbOperation = std::function<void(DbContext&)>;
