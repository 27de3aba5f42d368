#pragma once

#include "sqldialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>

class DbLog;
class KeyAllocator;
class StatementCache;

// What one database operation works with: an open connection of the current thread, the
// engine's dialect and key allocation. Statements that fail are logged and throw DbError,
// which ends the operation with that error.
class DbContext
{
public:
    // statements, when given, keeps the statements run with values for the connection's next
    // operations.
    DbContext(QSqlDatabase &db, const SqlDialect &dialect, KeyAllocator &keys, const DbLog &log,
              StatementCache *statements = nullptr);

    QSqlDatabase &database() { return m_db; }
    const SqlDialect &dialect() const { return m_dialect; }

    // The next key of TPlan, TBoard, TFiles, TDept, TUser, TJob or TLevel.
    int nextKey(const QString &table);

    // A forward-only query prepared on this connection; bind its values, then exec() it.
    QSqlQuery prepare(const QString &statement);
    void exec(QSqlQuery &query);
    // Runs a statement with positional values bound in order ("?" or named placeholders).
    QSqlQuery exec(const QString &statement, const QVariantList &values = {});
    // Runs a statement and reports failure instead of throwing (probes, optional steps).
    bool tryExec(const QString &statement);
    // The operation ended: no query it ran is read any more.
    void endOperation();

    const DbLog &log() const { return m_log; }
    // Logs a failure of this context's statements unless failures go unlogged now.
    void logFailure(const QString &line) const;
    // Off while a run whose failure makes it run again goes on: the repeated run logs.
    void setLogFailures(bool log) { m_logFailures = log; }
    // The error of the last statement that failed here; no error when none failed.
    const QSqlError &lastFailure() const { return m_lastFailure; }

    // Set by the transaction that is open on this connection.
    bool inTransaction() const { return m_inTransaction; }
    void setInTransaction(bool open) { m_inTransaction = open; }

private:
    [[noreturn]] void fail(const QSqlQuery &query, const QString &statement);
    QSqlQuery preparedQuery(const QString &statement);

    QSqlDatabase &m_db;
    const SqlDialect &m_dialect;
    KeyAllocator &m_keys;
    const DbLog &m_log;
    StatementCache *m_statements;
    bool m_inTransaction = false;
    bool m_logFailures = true;
    QSqlError m_lastFailure;
};

// A write may run twice: it must start from its inputs each time. It assigns its results to
// outputs of its own (never to the inputs it reads), clears what it appends to, and leaves
// sending and logging to its caller.
using DbOperation = std::function<void(DbContext &)>;

// A read runs alone on its connection. Writes that wait at the same moment share one
// transaction and one durable commit, each undone alone when it fails.
enum class DbAccess { Read, Write };
