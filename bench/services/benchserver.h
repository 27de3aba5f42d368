#pragma once

#include "servercontrol.h"
#include "serverlog.h"
#include "testclient.h"
#include "testdatabase.h"

#include <QVector>

#include <vector>

#include <memory>

// A server on loopback for load programs: list pauses off, a fresh database (SQLite, or
// PostgreSQL through TARNLY_PG_*) holding `departments` departments below one head office and
// `users` users spread over them, all with message rights to everybody and level 3.
class BenchServer
{
public:
    static std::unique_ptr<BenchServer> start(TestEngine engine, int users, int departments, QString *error);
    ~BenchServer();

    quint16 port() const { return m_port; }
    ServerDatabase &database() { return m_control->database(); }
    TServerContext &context() { return m_control->context(); }

    // User ids run from 1; login codes are "u<id>". Returns after the login steps were read.
    std::unique_ptr<TTestClient> login(int userId);
    // Logs in users 1..count from a few threads at once.
    std::vector<std::unique_ptr<TTestClient>> loginMany(int count);

private:
    BenchServer() = default;

    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TServerLog> m_log;
    std::unique_ptr<TServerControl> m_control;
    quint16 m_port = 0;
};

// Reads what the server sent up to now: a details request for a plan that cannot exist is
// answered with its own echo, after everything sent earlier.
QVector<Message> settle(TTestClient &client);

// Lets this process hold as many sockets as the system allows.
void raiseFileLimit();

quint16 freeLoopbackPort();

// Percentile of a list of durations in milliseconds (p in 0..100).
double percentile(QVector<double> values, double p);
