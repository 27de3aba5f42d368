#pragma once

#include <serverconfig.h>

#include <QString>
#include <QTemporaryDir>

#include <memory>

enum class TestEngine { SQLite, PostgreSQL, MySql };

// Name for test parameters ("SQLite", "PostgreSQL", "MySQL").
const char *testEngineName(TestEngine engine);

// An empty database of its own for one test, and a configuration that reaches it with
// the server's folder in a temporary directory. A PostgreSQL database is created on the
// server named by TARNLY_PG_HOST, TARNLY_PG_PORT, TARNLY_PG_USER, TARNLY_PG_PASSWORD and
// TARNLY_PG_DB, a MySQL one on the server of the TARNLY_MYSQL_* variables (reached through
// a data-link file in the server's folder); each is dropped again at the end.
class TestDatabase
{
public:
    // Null, with the reason, when the engine is not available to the tests.
    static std::unique_ptr<TestDatabase> create(TestEngine engine, QString *skipReason);
    ~TestDatabase();

    TServerConfig &config() { return m_config; }
    const TServerConfig &config() const { return m_config; }
    TestEngine engine() const { return m_engine; }
    QString folder() const { return m_dir.path(); }

private:
    explicit TestDatabase(TestEngine engine);
    bool createOnServer(QString *error);

    TestEngine m_engine;
    QTemporaryDir m_dir;
    TServerConfig m_config;
    QString m_serverDatabase;
};
