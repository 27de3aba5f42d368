/*
 * Gives each test its own database: a temporary folder with an SQLite file name, or a fresh
 * PostgreSQL database created on the server named by the TARNLY_PG_* environment variables and
 * dropped again by the destructor. create is the entry point; it returns null and fills a reason
 * to skip when the engine cannot be provided, and otherwise m_config points the code under test at
 * that database.
 */
#include "testdatabase.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <functional>

namespace {

// An unset variable gives an empty string, so a missing port becomes 0 after toInt.
QString env(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// Runs one statement on the server's own test database, on a connection of this call only.
bool adminExec(const QString& statement, QString* error)
{
    // A new connection name for each call keeps repeated or concurrent calls from reusing a
    // connection registered by an earlier call.
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("tarnly-test-admin-%1").arg(++counter);
    bool ok = false;
    {
        // The handle lives only in this inner scope so that it is destroyed before removeDatabase
        // runs, as removeDatabase expects no live handle to the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(env("TARNLY_PG_HOST"));
        db.setPort(env("TARNLY_PG_PORT").toInt());
        db.setDatabaseName(env("TARNLY_PG_DB"));
        db.setUserName(env("TARNLY_PG_USER"));
        db.setPassword(env("TARNLY_PG_PASSWORD"));
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.exec(statement);
            if (!ok && error)
                *error = query.lastError().text();
            db.close();
        } else if (error) {
            *error = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

const char* testEngineName(TestEngine engine)
{
    return engine == TestEngine::SQLite ? "SQLite" : "PostgreSQL";
}

TestDatabase::TestDatabase(TestEngine engine)
    : m_engine(engine)
{
    m_config.folder = m_dir.path();
}

std::unique_ptr<TestDatabase> TestDatabase::create(TestEngine engine, QString* skipReason)
{
    // PostgreSQL needs a running server; without TARNLY_PG_HOST the caller gets null and a skip
    // reason, so skipReason must not be null.
    if (engine == TestEngine::PostgreSQL && qEnvironmentVariableIsEmpty("TARNLY_PG_HOST")) {
        *skipReason = QStringLiteral("TARNLY_PG_HOST is not set: no PostgreSQL server for this test "
                                     "(scripts/test.sh starts one)");
        return nullptr;
    }
    std::unique_ptr<TestDatabase> db(new TestDatabase(engine));
    if (!db->m_dir.isValid()) {
        *skipReason = QStringLiteral("cannot create a temporary folder");
        return nullptr;
    }
    if (engine == TestEngine::SQLite) {
        db->m_config.DBType = int(DbEngine::SQLite);
        db->m_config.sqliteFileName = QStringLiteral("Tarnly.db");
        return db;
    }
    QString error;
    if (!db->createPostgreSql(&error)) {
        *skipReason = QStringLiteral("cannot create a PostgreSQL test database: ") + error;
        return nullptr;
    }
    return db;
}

bool TestDatabase::createPostgreSql(QString* error)
{
    // The name is built from the process id, a per-process counter and a hash of the temporary
    // folder cut to at most six digits, for example tarnly_t4242_1_ followed by those digits, so
    // parallel test processes and several databases in one process get distinct names.
    static std::atomic<int> counter{0};
    // Only digits and letters of our own: the name cannot be a bound value here.
    m_pgDatabase = QStringLiteral("tarnly_t%1_%2_%3")
                       .arg(QCoreApplication::applicationPid())
                       .arg(++counter)
                       .arg(std::hash<QString>{}(m_dir.path()) % 1000000);
    // m_pgDatabase is already set if CREATE fails, so the destructor still issues its DROP, and IF
    // EXISTS makes that harmless.
    if (!adminExec(QStringLiteral("CREATE DATABASE ") + m_pgDatabase, error))
        return false;
    m_config.DBType = int(DbEngine::PostgreSQL);
    m_config.postgreSql.Host = env("TARNLY_PG_HOST");
    m_config.postgreSql.Port = env("TARNLY_PG_PORT").toInt();
    m_config.postgreSql.DataBase = m_pgDatabase;
    m_config.postgreSql.UserName = env("TARNLY_PG_USER");
    m_config.postgreSql.PassWord = env("TARNLY_PG_PASSWORD");
    return true;
}

TestDatabase::~TestDatabase()
{
    // WITH (FORCE) ends sessions still connected to the database so the drop can go through; any
    // error is ignored here.
    if (!m_pgDatabase.isEmpty())
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase), nullptr);
}
