#pragma once

#include "testserver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

// A running server on loopback over a fresh database holding a small organisation, with a
// clock the test drives.
class ServerFixture
{
public:
    struct User {
        int id;
        QString code;
        QString password;
        QString name;
        int department;
        int seq; // position in load order
    };
    static const QVector<User> &users();
    static const User &user(const QString &code);

    struct Options {
        TestEngine engine = TestEngine::SQLite;
        int listPauseMs = 0;
        int namePauseMs = 0;
        // Further settings, applied after the fixture's own.
        std::function<void(TServerConfig &)> configure = {};
    };

    // Null, with the reason, when the engine is not available.
    static std::unique_ptr<ServerFixture> create(const Options &options, QString *skipReason);

    ServerControl &control() { return m_server->control(); }
    ServerContext &context() { return m_server->context(); }
    ServerLog &log() { return m_server->log(); }
    quint16 port() const { return m_server->port(); }
    QString folder() const { return m_server->folder(); }
    TServerConfig &config() { return m_server->config(); }

    void setTicks(quint32 ticks) { m_ticks.store(ticks); }
    void advance(quint32 ms) { m_ticks.fetch_add(ms); }

    std::unique_ptr<TestClient> connect();
    // A client logged in as code, its lists read; fails the test when refused.
    std::unique_ptr<TestClient> loginAs(const QString &code, const QString &state = QStringLiteral("Online"));

    // Returns once the server has handled everything the client sent before: a login with
    // another version is answered with a refusal and changes nothing.
    static void settle(TestClient &client);

    // Runs SQL on the server's database (test set-up and checks).
    DbResult runSql(const DbOperation &operation) { return m_server->runSql(operation); }

private:
    ServerFixture() = default;
    void seed();

    std::atomic<quint32> m_ticks{1000};
    std::unique_ptr<TestServer> m_server;
};

// Reads until a state change for userId arrives; its state text.
std::optional<QString> nextStateOf(TestClient &client, int userId, int timeoutMs = 5000);

inline constexpr int kWait = 5000;
