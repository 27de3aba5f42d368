/*
 * Owns one named Qt SQL connection per instance and runs operations on it. The constructor records
 * any configuration problem instead of failing, and open reports it. ensureOpen pings the
 * connection only when it may have gone: after a failure, before its first use, or after a second
 * idle. Each run records its outcome and time for that decision. The cached prepared statements
 * are dropped whenever the connection closes or reopens.
 */
#include "dbconnection.h"

#include "dblog.h"
#include "dbwritebatch.h"
#include "serverconfig.h"
#include "sqldialect.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>

namespace {

// Longer than the gaps between the operations of a busy server, short enough that a
// connection the database dropped while the server sat idle is found before it is used.
constexpr qint64 kIdleBeforeTestMs = 1000;

QString uniqueName()
{
    // The atomic counter gives each instance a distinct connection name, even when instances are
    // created on several threads.
    static std::atomic<int> counter{0};
    return QStringLiteral("tarnly-db-%1").arg(++counter);
}

} // namespace

DbConnection::DbConnection(const TServerConfig &config, const SqlDialect *dialect, const DbLog &log)
    : m_name(uniqueName())
    , m_dialect(dialect)
    , m_log(log)
{
    if (!dialect) {
        m_configError = QStringLiteral("DBType %1 names no database engine").arg(config.DBType);
        return;
    }
    if (!QSqlDatabase::isDriverAvailable(dialect->driverName())) {
        m_configError = QStringLiteral("the database driver %1 is not installed").arg(dialect->driverName());
        return;
    }
    m_db = QSqlDatabase::addDatabase(dialect->driverName(), m_name);
    m_configError = dialect->configure(m_db, config);
}

DbConnection::~DbConnection()
{
    // A valid handle means addDatabase ran. The statements and the handle are released before
    // removeDatabase, which Qt expects to have no remaining users of the connection.
    const bool added = m_db.isValid();
    m_statements.clear();
    if (added)
        m_db.close();
    m_db = QSqlDatabase();
    if (added)
        QSqlDatabase::removeDatabase(m_name);
}

bool DbConnection::open(QString *error)
{
    if (!m_configError.isEmpty()) {
        *error = m_configError;
        return false;
    }
    // Statements prepared on a connection that the driver found gone died with it.
    m_statements.clear();
    if (!m_db.open()) {
        *error = m_db.lastError().text();
        return false;
    }
    m_dialect->prepareConnection(m_db);
    return true;
}

bool DbConnection::isAlive()
{
    const QString statement = m_dialect->pingStatement();
    // A dialect with no ping statement always counts as alive.
    if (statement.isEmpty())
        return true;
    QSqlQuery ping(m_db);
    return ping.exec(statement);
}

bool DbConnection::mayHaveGone() const
{
    // An invalid timer means no operation has run since construction, so the connection is tested
    // first.
    return m_lastFailed || !m_sinceLastUse.isValid() || m_sinceLastUse.hasExpired(kIdleBeforeTestMs);
}

bool DbConnection::ensureOpen(QString *error)
{
    if (m_db.isOpen()) {
        if (!mayHaveGone() || isAlive())
            return true;
        m_log.write(QStringLiteral("database connection lost, reconnecting"));
        close();
    }
    return open(error);
}

void DbConnection::close()
{
    m_foundReadOnly = false;
    m_statements.clear();
    if (m_db.isValid())
        m_db.close();
}

void DbConnection::noteOutcome(bool failed)
{
    m_lastFailed = failed;
    m_sinceLastUse.start();
}

DbResult DbConnection::run(const DbOperation &op, KeyAllocator &keys)
{
    DbContext context(m_db, *m_dialect, keys, m_log, &m_statements);
    const DbResult result = runOperation(context, op);
    // On failure, the rollback drops whatever the operation left in an open transaction.
    if (!result)
        m_db.rollback();
    noteOutcome(!result);
    return result;
}

std::vector<DbResult> DbConnection::runWrites(const std::vector<const DbOperation *> &ops, KeyAllocator &keys)
{
    DbContext context(m_db, *m_dialect, keys, m_log, &m_statements);
    std::vector<DbResult> results = runWriteBatch(context, ops);
    // Only the batch's last failure decides whether the database was found read-only.
    m_foundReadOnly = m_dialect->isReadOnlyError(context.lastFailure());
    noteOutcome(std::any_of(results.begin(), results.end(), [](const DbResult &r) { return !r.ok; }));
    return results;
}
