#include "benchserver.h"

#include "passwords.h"
#include "serverdatabase.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>

#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kPassword = QStringLiteral("bench-pw");
constexpr int kBarrierPlanId = -7777;
constexpr int kLoginThreads = 4;

} // namespace

void raiseFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

quint16 freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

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
    server->m_database = TestDatabase::create(engine, error);
    if (!server->m_database)
        return nullptr;
    TServerConfig &config = server->m_database->config();
    server->m_port = freeLoopbackPort();
    config.ServerPort = server->m_port;
    config.FtpPort = freeLoopbackPort();
    config.ListPauseMs = 0;
    config.NamePauseMs = 0;
    config.DbThreads = qEnvironmentVariableIntValue("TARNLY_BENCH_DB_THREADS") > 0 ? qEnvironmentVariableIntValue("TARNLY_BENCH_DB_THREADS") : 4;
    server->m_log = std::make_unique<TServerLog>(server->m_database->folder());
    server->m_control = std::make_unique<TServerControl>(config, 10000, *server->m_log);
    if (!server->database().prepareSchema()) {
        *error = QStringLiteral("schema");
        return nullptr;
    }
    const QString hash = passwords::hash(kPassword);
    const DbResult seeded = server->database().runMain([&](DbSession &db) {
        db.database().transaction();
        db.exec(QStringLiteral("INSERT INTO TDept (DeptID,PID,DeptName,OrderNumber,isDel) VALUES (1,0,'Head',1,0)"));
        for (int d = 2; d <= departments; ++d)
            db.exec(QStringLiteral("INSERT INTO TDept (DeptID,PID,DeptName,OrderNumber,isDel) VALUES (?,?,?,?,0)"),
                    {d, 1 + (d - 2) / 8, QStringLiteral("Dept %1").arg(d), d});
        for (int u = 1; u <= users; ++u)
            db.exec(QStringLiteral("INSERT INTO TUser (UserID,DeptID,UserName,UserCode,Psw,LevelID,SendID,BoardID,IsDel,"
                                   "ThePosition,Lang) VALUES (?,?,?,?,?,3,3,1,0,?,10000)"),
                    {u, 1 + (u - 1) % departments, QStringLiteral("User %1").arg(u), QStringLiteral("u%1").arg(u), hash, u});
        db.database().commit();
    });
    if (!seeded) {
        *error = seeded.error;
        return nullptr;
    }
    server->m_control->start();
    if (!server->m_control->isRunning()) {
        *error = server->m_control->stateText();
        return nullptr;
    }
    return server;
}

BenchServer::~BenchServer()
{
    m_control.reset();
}

std::unique_ptr<TTestClient> BenchServer::login(int userId)
{
    auto client = std::make_unique<TTestClient>();
    if (!client->connectTo(m_port))
        return nullptr;
    TCBLogin record = TTestClient::loginRecord(QStringLiteral("u%1").arg(userId), kPassword, QStringLiteral("Online"), 10000);
    record.TheYear = QDate::currentDate().year();
    record.TheMonth = QDate::currentDate().month();
    const auto outcome = client->login(record, 120000);
    if (!outcome || !outcome->result.IsLogin)
        return nullptr;
    settle(*client);
    return client;
}

std::vector<std::unique_ptr<TTestClient>> BenchServer::loginMany(int count)
{
    std::vector<std::unique_ptr<TTestClient>> clients(count);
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

QVector<Message> settle(TTestClient &client)
{
    TCBPlan barrier{};
    barrier.id = kBarrierPlanId;
    client.send(skPlanInfo, barrier);
    QVector<Message> messages;
    while (const std::optional<Message> message = client.read(120000)) {
        if (message->code == skPlanInfo && message->as<TCBPlanAll>().CBPlan.id == kBarrierPlanId)
            break;
        messages.append(*message);
    }
    return messages;
}
