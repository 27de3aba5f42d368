#pragma once

#include "dbresult.h"
#include "dbcontext.h"
#include "statementcache.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>

#include <vector>

class DbLog;
class KeyAllocator;
class SqlDialect;
struct TServerConfig;

// One named connection that lives in the thread that created it, as QtSql requires.
class DbConnection
{
public:
    // dialect may be null (a DBType that names no engine): every open then fails.
    DbConnection(const TServerConfig &config, const SqlDialect *dialect, const DbLog &log);
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    // Opens the connection when it is closed and reopens one that went away; false with
    // the driver's error when the database cannot be reached. A connection in steady use is
    // known to work; one that sat idle or whose last operation failed is tested first.
    bool ensureOpen(QString *error);
    void close();

    // Runs op on the open connection; a DbError or other exception from op fails it.
    DbResult run(const DbOperation &op, KeyAllocator &keys);
    // Runs writes on the open connection with one commit; results in the order of ops.
    std::vector<DbResult> runWrites(const std::vector<const DbOperation *> &ops, KeyAllocator &keys);
    // True when the last runWrites failed because the connection can only read.
    bool foundReadOnly() const { return m_foundReadOnly; }

private:
    bool open(QString *error);
    bool isAlive();
    bool mayHaveGone() const;
    void noteOutcome(bool failed);

    QString m_name;
    QSqlDatabase m_db;
    const SqlDialect *m_dialect;
    QString m_configError;
    const DbLog &m_log;
    StatementCache m_statements;
    QElapsedTimer m_sinceLastUse;
    bool m_lastFailed = false;
    bool m_foundReadOnly = false;
};
