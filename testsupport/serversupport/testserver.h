#pragma once

#include "servercontrol.h"
#include "serverlog.h"
#include "testclient.h"
#include "testdatabase.h"

#include <functional>
#include <memory>

// A server on loopback over a fresh test database: free ports, no list pauses, its log in the
// database's folder. It is created stopped, so that the caller can write an organisation first.
class TestServer
{
public:
    struct Options {
        TestEngine engine = TestEngine::SQLite;
        int languageBase = 10000;
        TickSource ticks = monotonicTicks;
        // Further settings, applied after the defaults above.
        std::function<void(TServerConfig &)> configure;
    };

    // Null, with the reason, when the engine is not available.
    static std::unique_ptr<TestServer> create(const Options &options, QString *skipReason);
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    // False, with the server's state text in *error, when it does not run.
    bool start(QString *error);

    ServerControl &control() { return *m_control; }
    ServerDatabase &database() { return m_control->database(); }
    ServerContext &context() { return m_control->context(); }
    ServerLog &log() { return *m_log; }
    TServerConfig &config() { return m_database->config(); }
    QString folder() const { return m_database->folder(); }
    quint16 port() const { return m_port; }

    DbResult runSql(const DbOperation &operation);

private:
    TestServer() = default;

    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<ServerLog> m_log;
    std::unique_ptr<ServerControl> m_control;
    quint16 m_port = 0;
};
