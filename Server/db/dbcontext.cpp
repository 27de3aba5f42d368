/*
 * Runs an operation's statements on its connection, always forward-only. Each failure goes through
 * fail(), which logs it unless logging is off, keeps its error for lastFailure and throws DbError.
 * Statements with values are prepared through the StatementCache when one is given.
 */
#include "dbcontext.h"

#include "dblog.h"
#include "dbresult.h"
#include "keyallocator.h"
#include "statementcache.h"

DbContext::DbContext(QSqlDatabase &db, const SqlDialect &dialect, KeyAllocator &keys, const DbLog &log,
                     StatementCache *statements)
    : m_db(db)
    , m_dialect(dialect)
    , m_keys(keys)
    , m_log(log)
    , m_statements(statements)
{
}

int DbContext::nextKey(const QString &table)
{
    try {
        return m_keys.next(m_db, table);
    } catch (const DbError &error) {
        logFailure(QStringLiteral("SQL failed: ") + error.text() + QStringLiteral(" -- key of ") + table);
        throw;
    }
}

QSqlQuery DbContext::prepare(const QString &statement)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        fail(query, statement);
    return query;
}

void DbContext::exec(QSqlQuery &query)
{
    if (!query.exec())
        fail(query, query.lastQuery());
}

QSqlQuery DbContext::exec(const QString &statement, const QVariantList &values)
{
    // Without values the text runs unprepared and uncached; with values each one is bound by
    // position, in list order.
    if (values.isEmpty()) {
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        if (!query.exec(statement))
            fail(query, statement);
        return query;
    }
    QSqlQuery query = preparedQuery(statement);
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values[i]);
    exec(query);
    return query;
}

QSqlQuery DbContext::preparedQuery(const QString &statement)
{
    if (!m_statements)
        return prepare(statement);
    // A kept statement is reused without preparing it again; a new one is prepared, then handed to
    // the cache.
    if (std::optional<QSqlQuery> kept = m_statements->lend(statement))
        return *std::move(kept);
    QSqlQuery query = prepare(statement);
    m_statements->keep(statement, query);
    return query;
}

void DbContext::endOperation()
{
    if (m_statements)
        m_statements->endOperation();
}

void DbContext::fail(const QSqlQuery &query, const QString &statement)
{
    if (m_logFailures)
        m_log.queryFailed(query, statement);
    m_lastFailure = query.lastError();
    throw DbError(m_lastFailure.text());
}

void DbContext::logFailure(const QString &line) const
{
    if (m_logFailures)
        m_log.write(line);
}

bool DbContext::tryExec(const QString &statement)
{
    // Bypasses fail(): a failure here is neither logged nor kept in lastFailure, and nothing
    // throws.
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    return query.exec(statement);
}
