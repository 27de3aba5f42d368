#pragma once

#include "loopbackport.h"
#include "testserver.h"

#include <QVector>

#include <memory>
#include <vector>

// A server on loopback for load programs: list pauses off, a fresh database (SQLite, or
// PostgreSQL through TARNLY_PG_*) holding `departments` departments below one head office and
// `users` users spread over them, all with message rights to everybody and level 3.
class BenchServer
{
public:
    static std::unique_ptr<BenchServer> start(TestEngine engine, int users, int departments, QString *error);

    quint16 port() const { return m_server->port(); }
    ServerDatabase &database() { return m_server->database(); }
    ServerContext &context() { return m_server->context(); }

    // User ids run from 1; login codes are "u<id>". Returns after the login steps were read.
    std::unique_ptr<TestClient> login(int userId);
    // Logs in users 1..count from a few threads at once.
    std::vector<std::unique_ptr<TestClient>> loginMany(int count);

private:
    BenchServer() = default;

    std::unique_ptr<TestServer> m_server;
};

// Reads what the server sent up to now (see readToPlanBarrier).
QVector<Message> settle(TestClient &client);

// Percentile of a list of durations in milliseconds (p in 0..100).
double percentile(QVector<double> values, double p);

// The machine's load averages over 1, 5 and 15 minutes, as the kernel reports them.
QString loadAverage();
