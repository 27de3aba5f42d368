/*
 * Ties the server's database together: one dialect chosen from the configured engine, a main
 * connection used only on the creating thread, and a pool of working connections. The main
 * connection and the pool share the log and the key allocator. Service calls pass straight to the
 * pool. The pool's callbacks become the stopRequested and writesChanged signals. Main-connection
 * work opens, runs and closes on each call, so the main connection is never left open between
 * calls.
 */
#include "serverdatabase.h"

#include "dbconnection.h"
#include "dbpool.h"
#include "schema.h"
#include "sqldialect.h"

#include <QThread>

// Both callbacks capture this and are called from the pool's threads, so the pool must be gone
// before this object is.
ServerDatabase::ServerDatabase(const TServerConfig &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_dialect(SqlDialect::forEngine(config.engine()))
    , m_main(std::make_unique<DbConnection>(m_config, m_dialect, m_log))
    , m_pool(std::make_unique<DbPool>(m_config, m_dialect, m_keys, m_log, m_config.DbThreads,
                                      [this](const QString &error) { emit stopRequested(error); },
                                      [this](bool failing, const QString &line) { emit writesChanged(failing, line); }))
{
}

ServerDatabase::~ServerDatabase()
{
    // The pool is reset first, so its threads stop while the callbacks that emit through this can
    // still run.
    m_pool.reset();
    m_main.reset();
}

QString ServerDatabase::engineLabel() const
{
    return m_dialect ? m_dialect->engineLabel() : QString();
}

QString ServerDatabase::databaseLabel() const
{
    return m_dialect ? m_dialect->databaseLabel(m_config) : QString();
}

DbResult ServerDatabase::run(const DbOperation &op, DbAccess access)
{
    return m_pool->run(op, access);
}

void ServerDatabase::post(DbOperation op, DbAccess access, std::function<void(const DbResult &)> done)
{
    m_pool->post(std::move(op), access, std::move(done));
}

DbResult ServerDatabase::runMain(const DbOperation &op)
{
    // Checked before any open, so a call from a worker thread neither opens nor touches the main
    // connection.
    if (QThread::currentThread() != thread())
        return DbResult::failure(QStringLiteral("the main connection belongs to another thread"));
    QString error;
    if (!m_main->ensureOpen(&error))
        return DbResult::failure(error);
    const DbResult result = m_main->run(op, m_keys);
    m_main->close();
    return result;
}

DbResult ServerDatabase::testMain()
{
    return runMain([](DbContext &) {});
}

DbResult ServerDatabase::prepareSchema(int languageBase)
{
    return runMain([languageBase](DbContext &db) {
        schema::createIfEmpty(db);
        schema::upgrade(db, languageBase);
    });
}
