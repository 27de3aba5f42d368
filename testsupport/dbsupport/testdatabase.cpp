/*
 * Gives each test a database of its own. For SQLite that is just a temporary folder and a file
 * name. For PostgreSQL and MySQL it is a freshly created database on the server named by the
 * TARNLY_PG_* or TARNLY_MYSQL_* variables, which the destructor drops again. The anonymous
 * TestServer reads those variables and runs one administrative statement per call over a throwaway
 * Qt SQL connection. create checks availability, then the temporary folder, then calls
 * createOnServer. That fills the TServerConfig directly for PostgreSQL, and through a mysql.udl
 * file written into the folder for MySQL.
 */
#include "testdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <functional>

namespace {

// A database server the tests reach through environment variables PREFIX_HOST, _PORT,
// _USER, _PASSWORD and _DB.
struct TestServer {
    const char *driver;
    const char *prefix;

    // For example, prefix TARNLY_PG with key HOST reads TARNLY_PG_HOST. An unset variable gives an
    // empty string.
    QString env(const char *key) const { return QString::fromLocal8Bit(qgetenv(QByteArray(prefix) + '_' + key)); }
    // Only HOST is checked; other missing variables show up later as a connection error.
    bool available() const { return !env("HOST").isEmpty(); }

    // Runs one statement in the server's own test database, on a connection of this call only.
    bool exec(const QString &statement, QString *error) const
    {
        // Qt connection names must be unique, and the atomic counter keeps concurrent calls from
        // sharing one.
        static std::atomic<int> counter{0};
        const QString name = QStringLiteral("tarnly-test-admin-%1").arg(++counter);
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QString::fromLatin1(driver), name);
            db.setHostName(env("HOST"));
            db.setPort(env("PORT").toInt());
            db.setDatabaseName(env("DB"));
            db.setUserName(env("USER"));
            db.setPassword(env("PASSWORD"));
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
};

TestServer serverOf(TestEngine engine)
{
    // Every engine other than PostgreSQL maps to the MySQL driver. create keeps SQLite from
    // reaching this with a server call.
    return engine == TestEngine::PostgreSQL ? TestServer{"QPSQL", "TARNLY_PG"} : TestServer{"QMYSQL", "TARNLY_MYSQL"};
}

} // namespace

const char *testEngineName(TestEngine engine)
{
    switch (engine) {
    case TestEngine::SQLite: return "SQLite";
    case TestEngine::PostgreSQL: return "PostgreSQL";
    case TestEngine::MySql: return "MySQL";
    }
    // Reached only for a value outside the enum.
    return "";
}

TestDatabase::TestDatabase(TestEngine engine)
    : m_engine(engine)
{
    // The server's folder is the temporary directory, so the SQLite file and mysql.udl are created
    // there and removed with it.
    m_config.folder = m_dir.path();
}

std::unique_ptr<TestDatabase> TestDatabase::create(TestEngine engine, QString *skipReason)
{
    // SQLite needs no server, so only the other engines are checked.
    if (engine != TestEngine::SQLite && !serverOf(engine).available()) {
        *skipReason =
            QStringLiteral("%1_HOST is not set: no %2 server for this test (scripts/test.sh starts one)")
                .arg(QString::fromLatin1(serverOf(engine).prefix), QString::fromLatin1(testEngineName(engine)));
        return nullptr;
    }
    std::unique_ptr<TestDatabase> db(new TestDatabase(engine));
    if (!db->m_dir.isValid()) {
        *skipReason = QStringLiteral("cannot create a temporary folder");
        return nullptr;
    }
    if (engine == TestEngine::SQLite) {
        db->m_config.DBType = int(DbEngine::SQLite);
        // Only a file name is set. m_serverDatabase stays empty, so the destructor drops nothing.
        db->m_config.sqliteFileName = QStringLiteral("Tarnly.db");
        return db;
    }
    QString error;
    if (!db->createOnServer(&error)) {
        *skipReason =
            QStringLiteral("cannot create a %1 test database: ").arg(QString::fromLatin1(testEngineName(engine)))
            + error;
        return nullptr;
    }
    return db;
}

bool TestDatabase::createOnServer(QString *error)
{
    static std::atomic<int> counter{0};
    const TestServer server = serverOf(m_engine);
    // Only digits and letters of our own: a database name cannot be a bound value.
    m_serverDatabase = QStringLiteral("tarnly_t%1_%2_%3")
                           .arg(QCoreApplication::applicationPid())
                           .arg(++counter)
                           .arg(std::hash<QString>{}(m_dir.path()) % 1000000);
    // The statement runs over a connection to the existing TARNLY_*_DB database, because CREATE
    // DATABASE needs one. For example, pid 4321 making its third database, with a path hash ending
    // in 123456, yields tarnly_t4321_3_123456.
    if (!server.exec(QStringLiteral("CREATE DATABASE ") + m_serverDatabase, error))
        return false;
    if (m_engine == TestEngine::PostgreSQL) {
        m_config.DBType = int(DbEngine::PostgreSQL);
        m_config.postgreSql.Host = server.env("HOST");
        m_config.postgreSql.Port = server.env("PORT").toInt();
        m_config.postgreSql.DataBase = m_serverDatabase;
        m_config.postgreSql.UserName = server.env("USER");
        m_config.postgreSql.PassWord = server.env("PASSWORD");
        return true;
    }
    // MySQL is configured through a data-link file, as on the machines the server came from.
    QFile link(QDir(m_dir.path()).filePath(QStringLiteral("mysql.udl")));
    if (!link.open(QIODevice::WriteOnly)) {
        *error = link.errorString();
        return false;
    }
    // Lines end in CRLF, as in Windows data-link files. The values are the same server variables
    // the admin connection uses.
    link.write(
        QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                       "Provider=MSDASQL.1;Password=%1;User ID=%2;Data Source=%3;Initial Catalog=%4;Port=%5\r\n")
            .arg(server.env("PASSWORD"), server.env("USER"), server.env("HOST"), m_serverDatabase, server.env("PORT"))
            .toUtf8());
    m_config.DBType = int(DbEngine::MySql);
    // A name relative to the folder, like the SQLite file.
    m_config.mysqlFileName = QStringLiteral("mysql.udl");
    return true;
}

TestDatabase::~TestDatabase()
{
    // The name is assigned before CREATE DATABASE runs, so even a failed create leads to a
    // harmless DROP … IF EXISTS.
    if (m_serverDatabase.isEmpty())
        return;
    // WITH (FORCE) makes PostgreSQL end remaining connections, so the drop does not fail while a
    // test's connection is still open.
    const QString drop = m_engine == TestEngine::PostgreSQL ? QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                                            : QStringLiteral("DROP DATABASE IF EXISTS %1");
    // Errors are ignored: the message is discarded and the result unused.
    serverOf(m_engine).exec(drop.arg(m_serverDatabase), nullptr);
}
