/*
 * Builds the load programs' server and its logged-in clients. start creates a TestServer with
 * connection limits raised for many loopback clients, prepares the schema, seeds departments and
 * users with one shared password hash in a single transaction, and starts the server only after
 * that. login connects and logs in one user; loginMany spreads the users over four threads, then
 * settles every client once more to consume the broadcasts of later logins. percentile and
 * loadAverage are helpers for the printed figures.
 */
#include "benchserver.h"

#include "passwords.h"
#include "planbarrier.h"
#include "serverdatabase.h"

#include <QDate>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>

namespace {

// One password for every user, hashed once in start.
const QString kPassword = QStringLiteral("bench-pw");
constexpr int kLoginThreads = 4;

} // namespace

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    // The first three space-separated fields, for example "0.52 0.58 0.59".
    return QString::fromLatin1(file.readLine()).section(u' ', 0, 2);
}

// Nearest-rank percentile on a sorted copy: with 10 values, p 90 gives index ceil(9) - 1 = 8, p
// 100 gives 9, and p 0 gives -1, raised to 0. An empty list gives 0.
double percentile(QVector<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype index = std::min<qsizetype>(values.size() - 1, qsizetype(std::ceil(p / 100.0 * values.size())) - 1);
    return values.at(std::max<qsizetype>(index, 0));
}

std::unique_ptr<BenchServer> BenchServer::start(TestEngine engine, int users, int departments, QString *error)
{
    std::unique_ptr<BenchServer> server(new BenchServer);
    TestServer::Options options;
    options.engine = engine;
    options.configure = [users](TServerConfig &config) {
        // A positive TARNLY_BENCH_DB_THREADS sets the database threads; unset, zero or non-numeric
        // leaves 4.
        config.DbThreads = qEnvironmentVariableIntValue("TARNLY_BENCH_DB_THREADS") > 0
            ? qEnvironmentVariableIntValue("TARNLY_BENCH_DB_THREADS")
            : 4;
        // Every client comes from loopback, and logging in a thousand of them takes a while.
        config.MaxConnections = std::max(config.MaxConnections, users + 1);
        config.MaxConnectionsPerAddress = config.MaxConnections;
        config.LoginTimeoutSeconds = 600;
    };
    server->m_server = TestServer::create(options, error);
    if (!server->m_server)
        return nullptr;
    if (!server->database().prepareSchema()) {
        *error = QStringLiteral("schema");
        return nullptr;
    }
    const QString hash = passwords::hash(kPassword);
    const DbResult seeded = server->database().runMain([&](DbContext &db) {
        db.database().transaction();
        db.exec(QStringLiteral("INSERT INTO TDept (DeptID,PID,DeptName,OrderNumber,isDel) VALUES (1,0,'Head',1,0)"));
        // Departments 2 to 9 hang below 1, 10 to 17 below 2, and so on, eight to a parent.
        for (int d = 2; d <= departments; ++d)
            db.exec(QStringLiteral("INSERT INTO TDept (DeptID,PID,DeptName,OrderNumber,isDel) VALUES (?,?,?,?,0)"),
                    {d, 1 + (d - 2) / 8, QStringLiteral("Dept %1").arg(d), d});
        // User u goes to department 1 + (u - 1) % departments: with 3 departments, users 1 to 4
        // land in 1, 2, 3 and 1.
        for (int u = 1; u <= users; ++u)
            db.exec(
                QStringLiteral("INSERT INTO TUser (UserID,DeptID,UserName,UserCode,Psw,LevelID,SendID,BoardID,IsDel,"
                               "ThePosition,Lang) VALUES (?,?,?,?,?,3,3,1,0,?,10000)"),
                {u, 1 + (u - 1) % departments, QStringLiteral("User %1").arg(u), QStringLiteral("u%1").arg(u), hash,
                 u});
        db.database().commit();
    });
    if (!seeded) {
        *error = seeded.error;
        return nullptr;
    }
    // The server starts listening only after seeding, so no client sees a half-filled database.
    if (!server->m_server->start(error))
        return nullptr;
    return server;
}

std::unique_ptr<TestClient> BenchServer::login(int userId)
{
    auto client = std::make_unique<TestClient>();
    if (!client->connectTo(port()))
        return nullptr;
    TCBLogin record =
        TestClient::loginRecord(QStringLiteral("u%1").arg(userId), kPassword, QStringLiteral("Online"), 10000);
    record.TheYear = QDate::currentDate().year();
    record.TheMonth = QDate::currentDate().month();
    // Null on a failed connection, a timeout after 120 s, or a refused login.
    const auto outcome = client->login(record, 120000);
    if (!outcome || !outcome->result.IsLogin)
        return nullptr;
    settle(*client);
    return client;
}

std::vector<std::unique_ptr<TestClient>> BenchServer::loginMany(int count)
{
    // Pre-sized so each thread writes only its own slots: thread t fills t, t + 4, t + 8 and so
    // on, and client i is user i + 1. Failed logins leave a null slot.
    std::vector<std::unique_ptr<TestClient>> clients(count);
    std::vector<std::thread> threads;
    for (int t = 0; t < kLoginThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = t; i < count; i += kLoginThreads)
                clients[i] = login(i + 1);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (auto &client : clients) {
        if (client)
            settle(*client); // the state broadcasts of the later logins
    }
    return clients;
}

QVector<Message> settle(TestClient &client)
{
    // Waits up to 120 s for the plan barrier.
    return readToPlanBarrier(client, 120000);
}
