#pragma once

#include "testserver.h"

#include <QString>

#include <memory>

// The project's Server on loopback over a fresh SQLite database with a small organisation:
// departments Head (1) > Sales (5), Works (12); users boss (1, Head), ann (5, Sales), ben (12,
// Works), each with the password "<code>-pw".
class OrgServer
{
public:
    // Null, with the reason, when it cannot run.
    static std::unique_ptr<OrgServer> start(QString *why, const TestServer::Options &options = {});

    quint16 port() const { return m_server->port(); }
    quint16 ftpPort() const { return quint16(m_server->config().FtpPort); }
    QString folder() const { return m_server->folder(); }
    TestServer &server() { return *m_server; }
    static QString password(const QString &code) { return code + QStringLiteral("-pw"); }
    static int id(const QString &code);

    int countRows(const QString &statement, const QVariantList &values = {});
    // Stops and starts the server again (every client is disconnected).
    bool restart();

private:
    std::unique_ptr<TestServer> m_server;
};
