/*
 * Builds a stopped server over a fresh test database: two distinct free loopback ports, zero list
 * and name pauses, the caller's configure hook, then the log in the database folder and the
 * control object.
 */
#include "testserver.h"

#include "loopbackport.h"
#include "serverdatabase.h"

std::unique_ptr<TestServer> TestServer::create(const Options &options, QString *skipReason)
{
    std::unique_ptr<TestServer> server(new TestServer);
    server->m_database = TestDatabase::create(options.engine, skipReason);
    if (!server->m_database)
        return nullptr;
    TServerConfig &config = server->config();
    // The port is stored here and again after configure, since the hook may change ServerPort.
    server->m_port = freeLoopbackPort();
    config.ServerPort = server->m_port;
    config.FtpPort = freeLoopbackPort();
    config.ListPauseMs = 0;
    config.NamePauseMs = 0;
    // The hook runs after the defaults, so it can override any of them, ports included.
    if (options.configure)
        options.configure(config);
    server->m_port = quint16(config.ServerPort);
    server->m_log = std::make_unique<ServerLog>(server->folder());
    server->m_control = std::make_unique<ServerControl>(config, options.languageBase, *server->m_log, options.ticks);
    return server;
}

bool TestServer::start(QString *error)
{
    m_control->start();
    // A failed start is reported through the control's state text.
    if (m_control->isRunning())
        return true;
    *error = m_control->stateText();
    return false;
}

DbResult TestServer::runSql(const DbOperation &operation)
{
    return m_control->database().runMain(operation);
}
