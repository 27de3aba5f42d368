#pragma once

#include "dblog.h"
#include "dbresult.h"
#include "dbcontext.h"
#include "keyallocator.h"
#include "serverconfig.h"
#include "texts.h"

#include <QObject>

#include <functional>
#include <memory>

class DbConnection;
class DbPool;
class SqlDialect;

// The server's database: the main connection (start test, upgrade, organisation reload,
// connection test) used from the thread that created this object, and the pool of working
// connections that service operations run on.
class ServerDatabase : public QObject
{
    Q_OBJECT

public:
    explicit ServerDatabase(const TServerConfig &config, QObject *parent = nullptr);
    ~ServerDatabase() override;

    const TServerConfig &config() const { return m_config; }
    // Null when DBType names no engine.
    const SqlDialect *dialect() const { return m_dialect; }
    QString engineLabel() const; // LblDBType
    QString databaseLabel() const; // LblDataBase

    // Failing statements and lost connections are reported here (thread-safe).
    void setLogSink(DbLog::Sink sink) { m_log.setSink(std::move(sink)); }
    const DbLog &log() const { return m_log; }

    // A service operation on a working connection; the calling thread waits (for a write,
    // until it is committed). A working connection that cannot be opened fails it with
    // "Can't Connect to DataBase Server" and emits stopRequested.
    DbResult run(const DbOperation &op, DbAccess access = DbAccess::Read);
    // Hands op to the pool and returns at once; done follows on the pool's thread.
    void post(DbOperation op, DbAccess access, std::function<void(const DbResult &)> done);

    // An operation on the main connection: opened, used and closed again. Only from the
    // thread that created this object. An open failure carries the driver's error text.
    DbResult runMain(const DbOperation &op);
    // Opens and closes the main connection (the connection test).
    DbResult testMain();
    // Creates the tables where the database holds none, then runs the upgrade (whose errors
    // are ignored), on the main connection; new fixed rows are named in that language.
    DbResult prepareSchema(int languageBase = texts::systemLanguageBase());

signals:
    // A working connection could not be opened: stop the server, not as the operator's
    // stop, so that the connection test brings it back. Emitted from a database thread.
    void stopRequested(const QString &error);
    // Writes began to fail (a full disk, a read-only file) or work again, with the log's line.
    // Emitted from a database thread.
    void writesChanged(bool failing, const QString &line);

private:
    TServerConfig m_config;
    const SqlDialect *m_dialect;
    DbLog m_log;
    KeyAllocator m_keys;
    std::unique_ptr<DbConnection> m_main;
    std::unique_ptr<DbPool> m_pool;
};
