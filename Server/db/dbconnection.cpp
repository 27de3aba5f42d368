#include "dbconnection.h"

#include "dblog.h"
#include "dbwritebatch.h"
#include "serverconfig.h"
#include "sqldialect.h"

#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {

QString uniqueName()
{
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
    const bool added = m_db.isValid();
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
    if (statement.isEmpty())
        return true;
    QSqlQuery ping(m_db);
    return ping.exec(statement);
}

bool DbConnection::ensureOpen(QString *error)
{
    if (m_db.isOpen()) {
        if (isAlive())
            return true;
        m_log.write(QStringLiteral("database connection lost, reconnecting"));
        m_db.close();
    }
    return open(error);
}

void DbConnection::close()
{
    m_foundReadOnly = false;
    if (m_db.isValid())
        m_db.close();
}

DbResult DbConnection::run(const DbOperation &op, KeyAllocator &keys)
{
    DbContext context(m_db, *m_dialect, keys, m_log);
    try {
        op(context);
        return {};
    } catch (const DbError &error) {
        m_db.rollback();
        return DbResult::failure(error.text());
    } catch (const std::exception &error) {
        m_db.rollback();
        m_log.write(QStringLiteral("database operation failed: ") + QString::fromUtf8(error.what()));
        return DbResult::failure(QString::fromUtf8(error.what()));
    }
}

std::vector<DbResult> DbConnection::runWrites(const std::vector<const DbOperation *> &ops, KeyAllocator &keys)
{
    DbContext context(m_db, *m_dialect, keys, m_log);
    std::vector<DbResult> results = runWriteBatch(context, ops);
    m_foundReadOnly = m_dialect->isReadOnlyError(context.lastFailure());
    return results;
}
