// Load program for the server's login and for the same load on mosquitto. Steps (run.sh runs
// them in order):
//   loginbench prepare FOLDER DEPARTMENTS USERS PORT LIST_PAUSE_MS
//   loginbench storm PORT CLIENTS SERVER_PID     1000 logins at once, memory per idle client
//   loginbench single PORT DEPARTMENTS USERS LIST_PAUSE_MS
//   loginbench mqtt PORT CLIENTS MESSAGES BYTES  retained messages that every subscriber gets
#include "filelimit.h"
#include "mqttpeer.h"
#include "testclient.h"

#include "passwords.h"
#include "serverconfig.h"
#include "serverdatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <sys/epoll.h>

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed seconds as a fraction, on the monotonic clock, so timings ignore wall-clock changes.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Zero-pads to at least four digits: 7 gives "u0007" and 12345 gives "u12345", because a field
// width pads but never cuts.
QString userCode(int i)
{
    return QStringLiteral("u%1").arg(i, 4, 10, QChar(u'0'));
}

// prepare stores the hash of this password for every user, and storm and single log in with it.
const QString kPassword = QStringLiteral("bench-Pass1");

// Takes the number from the VmRSS line: "VmRSS:    5120 kB" becomes 5120 after the six-character
// prefix is cut, trimmed and split at spaces. Returns -1 when the status file cannot be opened or
// has no such line.
long residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Writes the ini first, reads it back as the configuration, prepares the schema, then refills the
// department and user tables in one transaction. With port 7000 the file sets ServerPort 7000 and
// FtpPort 7001, and the connection limits are users + 1.
int prepare(const QString &folder, int departments, int users, int port, int listPauseMs)
{
    QFile ini(TServerConfig::iniPath(folder));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    // %3 fills both ListPauseMs and NamePauseMs with the same pause.
    ini.write(QStringLiteral("[DATABASE SERVER]\nDBType=4\n[SQLite]\nFileName=Tarnly.db\n[ServerInfo]\nServerPort=%1\n"
                             "[UserInfo]\nFtpPort=%2\n[Tuning]\nListPauseMs=%3\nNamePauseMs=%3\n"
                             // Every client comes from loopback; the storm outlasts the usual login time.
                             "MaxConnections=%4\nMaxConnectionsPerAddress=%4\nLoginTimeoutSeconds=600\n")
                  .arg(port)
                  .arg(port + 1)
                  .arg(listPauseMs)
                  .arg(users + 1)
                  .toUtf8());
    ini.close();
    // The database settings come from the file just written, so the data lands in the store the
    // ini names.
    const TServerConfig config = TServerConfig::load(TServerConfig::iniPath(folder));
    ServerDatabase database(config);
    if (!database.prepareSchema())
        return 1;
    // One hash for all: the cost that matters is the server's verification at each login.
    const QString stored = passwords::hash(kPassword);
    const DbResult result = database.runMain([&](DbContext &db) {
        db.database().transaction();
        // Both tables are emptied first, so running prepare again gives the same rows instead of
        // duplicate keys.
        db.exec(QStringLiteral("DELETE FROM TUser"));
        db.exec(QStringLiteral("DELETE FROM TDept"));
        // Department 1 is the root with parent 0 and every other department hangs directly below
        // it.
        for (int d = 1; d <= departments; ++d)
            db.exec(QStringLiteral("INSERT INTO TDept (DeptID,PID,DeptName,OrderNumber,isDel) VALUES (?,?,?,?,0)"),
                    {d, d == 1 ? 0 : 1, QStringLiteral("Department %1").arg(d), d});
        // Users are spread by 1 + u % departments: with 3 departments, users 1, 2 and 3 go to
        // departments 2, 3 and 1.
        for (int u = 1; u <= users; ++u)
            db.exec(
                QStringLiteral(
                    "INSERT INTO TUser (UserID,DeptID,UserName,UserCode,Psw,IsDel,ThePosition,Lang) VALUES (?,?,?,?,?,0,?,20000)"),
                {u, 1 + u % departments, QStringLiteral("User %1").arg(u), userCode(u), stored, u});
        db.database().commit();
    });
    if (!result)
        std::fprintf(stderr, "prepare: %s\n", qPrintable(result.error));
    return result ? 0 : 1;
}

// Watches many sockets and hands each readable one to its reader until done() says so.
bool runUntil(const std::vector<int> &sockets, const std::function<void(size_t)> &readable,
              const std::function<bool()> &done, int timeoutSeconds)
{
    // Each socket is registered with its position in the list, so the reader gets an index into
    // the caller's vectors. done() and the deadline are checked between waits; the one-second wait
    // timeout makes the deadline count even when no socket is readable. Returns done() at the end,
    // so true means finished before the deadline.
    const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
    for (size_t i = 0; i < sockets.size(); ++i) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = i;
        ::epoll_ctl(epoll, EPOLL_CTL_ADD, sockets[i], &event);
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    // At most 256 ready sockets per wait; level-triggered readiness brings the rest back in later
    // waits.
    epoll_event events[256];
    while (!done() && Clock::now() < deadline) {
        const int n = ::epoll_wait(epoll, events, 256, 1000);
        for (int i = 0; i < n; ++i)
            readable(size_t(events[i].data.u64));
    }
    ::close(epoll);
    return done();
}

// Per-client state of one storm login: the answer, the branch count, and whether the employee list
// has ended.
struct LoginProgress {
    bool accepted = false;
    int branches = 0;
    bool complete = false;
};

// What the server spends on one login's password check; it checks as many at once as it has
// cores.
void reportPasswordCost(int logins)
{
    // Averages five verifications of one stored hash and spreads the logins over the cores: 200 ms
    // each, 1000 logins and 8 cores print 25.0 s.
    const QString stored = passwords::hash(kPassword);
    const Clock::time_point start = Clock::now();
    constexpr int kRounds = 5;
    for (int i = 0; i < kRounds; ++i)
        passwords::verify(kPassword, stored);
    const double each = secondsSince(start) / kRounds;
    const int cores = QThread::idealThreadCount();
    std::printf("password check: %.0f ms each; %d logins on %d cores need about %.1f s of it\n", each * 1000, logins,
                cores, each * logins / cores);
}

// Order matters for the memory figures: baseline before any connection, again 2 s after all
// connected, and again after the logins and a 3 s quiet spell. Returns 1 if a connection fails or
// not every client holds its lists within 600 s.
int storm(quint16 port, int clientCount, qint64 serverPid)
{
    // Raised before the loop below opens one socket per client.
    raiseFileLimit();
    reportPasswordCost(clientCount);
    const long baseline = residentKiB(serverPid);
    std::vector<std::unique_ptr<TestClient>> clients;
    std::vector<int> sockets;
    for (int i = 0; i < clientCount; ++i) {
        clients.push_back(std::make_unique<TestClient>());
        // One failed connection ends the step before any login is sent.
        if (!clients.back()->connectTo(port))
            return 1;
        sockets.push_back(clients.back()->descriptor());
    }
    // Gives the server time to accept and set up every connection before its memory is read.
    QThread::sleep(2);
    const long connected = residentKiB(serverPid);

    std::vector<LoginProgress> progress(static_cast<size_t>(clientCount));
    int complete = 0;
    const Clock::time_point start = Clock::now();
    // All logins go out before any answer is read, so they reach the server together; client i
    // logs in as user i + 1, matching the ids prepare wrote.
    for (int i = 0; i < clientCount; ++i)
        clients[size_t(i)]->send(skLogin, TestClient::loginRecord(userCode(i + 1), kPassword));
    double lastComplete = 0;
    double lastAccepted = 0;
    const bool finished = runUntil(
        sockets,
        [&](size_t i) {
            // pump returns the messages read so far from that client's socket.
            for (const Message &message : clients[i]->pump()) {
                LoginProgress &p = progress[i];
                if (message.code == skLoginResult) {
                    p.accepted = toClient::read<skLoginResult>(message).IsLogin;
                    lastAccepted = secondsSince(start);
                } else if (message.code == skSendBranch) {
                    ++p.branches;
                } else if (message.code == skSendEmployee && !p.complete) {
                    const auto item = toClient::read<skSendEmployee>(message);
                    if (item.Current == item.Count && p.accepted) {
                        p.complete = true;
                        ++complete;
                        lastComplete = secondsSince(start);
                    }
                }
            }
        },
        [&] { return complete == clientCount; }, 600);
    std::printf("login storm: %d of %d clients held their full lists after %.2f s\n", complete, clientCount,
                lastComplete);
    // The password checks take the cores first; what follows the last answer is list delivery.
    std::printf("password phase: the last login answer came after %.2f s\n", lastAccepted);
    // The gap between the last login answer and the last completed list.
    std::printf("list delivery: %.2f s\n", lastComplete - lastAccepted);

    // Let the state broadcasts of the storm settle, then the clients sit idle.
    runUntil(
        sockets, [&](size_t i) { clients[i]->pump(); }, [] { return false; }, 3);
    const long idle = residentKiB(serverPid);
    std::printf(
        "server resident memory: %ld KiB before, %ld KiB with %d connected, %ld KiB with %d logged in and idle\n",
        baseline, connected, clientCount, idle, clientCount);
    // Growth over the baseline per client: 20000 KiB before and 30000 KiB connected with 1000
    // clients print 10.0 KiB.
    std::printf("per connection: %.1f KiB connected, %.1f KiB logged in and idle\n",
                double(connected - baseline) / clientCount, double(idle - baseline) / clientCount);
    return finished ? 0 : 1;
}

int single(quint16 port, int departments, int users, int listPauseMs)
{
    TestClient client;
    if (!client.connectTo(port))
        return 1;
    const Clock::time_point start = Clock::now();
    const auto outcome = client.login(TestClient::loginRecord(userCode(1), kPassword), 600000);
    const double seconds = secondsSince(start);
    if (!outcome || !outcome->result.IsLogin)
        return 1;
    // The pause is paid once per department, per user and once more: 5 ms with 10 departments and
    // 100 users gives 5 × 111 / 1000 = 0.56 s.
    const double floor = listPauseMs * (departments + users + 1) / 1000.0;
    std::printf("one login with %d ms pacing: lists complete after %.2f s; floor %d ms x (%d + %d + 1) = %.2f s\n",
                listPauseMs, seconds, listPauseMs, departments, users, floor);
    return 0;
}

// The publisher stores every message as retained and pings so the broker has handled them all
// before any subscriber exists; then each subscriber subscribes to org/# and counts PUBLISH
// packets until it holds every message or 600 s pass.
int mqtt(quint16 port, int clientCount, int messages, int bytes)
{
    raiseFileLimit();
    const auto publisher = MqttPeer::open(port, QStringLiteral("publisher"));
    if (!publisher)
        return 1;
    const QByteArray payload(bytes, 'p');
    for (int i = 0; i < messages; ++i)
        publisher->publishRetained(QStringLiteral("org/item/%1").arg(i), payload);
    // The ping answer comes only after the earlier publishes were handled, so subscribers cannot
    // arrive ahead of them.
    if (!publisher->ping(60000))
        return 1;

    std::vector<std::unique_ptr<MqttPeer>> clients;
    std::vector<int> sockets;
    for (int i = 0; i < clientCount; ++i) {
        // open does not wait for the broker's acknowledgement; the subscription goes out right
        // behind the CONNECT.
        clients.push_back(MqttPeer::open(port, QStringLiteral("subscriber-%1").arg(i)));
        if (!clients.back())
            return 1;
        sockets.push_back(clients.back()->descriptor());
    }
    std::vector<int> received(static_cast<size_t>(clientCount));
    int complete = 0;
    double lastComplete = 0;
    const Clock::time_point start = Clock::now();
    for (auto &client : clients)
        client->sendSubscribe(QStringLiteral("org/#"));
    const bool finished = runUntil(
        sockets,
        [&](size_t i) {
            const int before = received[i];
            received[i] += clients[i]->pumpPublishes();
            // A subscriber is counted once, when its total first reaches the message count; later
            // extra publishes do not count it again.
            if (before < messages && received[i] >= messages) {
                ++complete;
                lastComplete = secondsSince(start);
            }
        },
        [&] { return complete == clientCount; }, 600);
    std::printf("mosquitto: %d of %d subscribers held all %d retained messages after %.2f s\n", complete, clientCount,
                messages, lastComplete);
    return finished ? 0 : 1;
}

} // namespace

// Arguments after the program name; the step name is args[0], so prepare needs six entries in all.
// number() gives 0 for a missing or non-numeric argument.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const auto number = [&](int i) { return args.value(i).toInt(); };
    const QString step = args.value(0);
    if (step == QStringLiteral("prepare") && args.size() == 6)
        return prepare(args[1], number(2), number(3), number(4), number(5));
    if (step == QStringLiteral("storm") && args.size() == 4)
        return storm(quint16(number(1)), number(2), args[3].toLongLong());
    if (step == QStringLiteral("single") && args.size() == 5)
        return single(quint16(number(1)), number(2), number(3), number(4));
    if (step == QStringLiteral("mqtt") && args.size() == 5)
        return mqtt(quint16(number(1)), number(2), number(3), number(4));
    // Any other step or argument count ends with exit code 2.
    std::fprintf(stderr, "usage: see the comment at the top of bench/login/main.cpp\n");
    return 2;
}
