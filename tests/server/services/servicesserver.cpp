/*
 * Implements the services test server, built on a fixed list of seven users. create starts a
 * TestServer with the given list pause, writes the departments and users, and only then starts
 * listening. The other helpers log a client in, count rows, read the log files and collect replies
 * up to the plan barrier. login waits for the user's own state broadcast, so later reads begin
 * after it. Each password is the user code followed by "-pw": seed stores its hash and login sends
 * it in clear.
 */
#include "servicesserver.h"

#include "passwords.h"
#include "planbarrier.h"
#include "serverdatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace {

// Both seed and login derive the password from the code, so the fixture table holds no passwords.
QString passwordOf(const QString &code)
{
    return code + QStringLiteral("-pw");
}

} // namespace

const QVector<ServicesServer::User> &ServicesServer::users()
{
    // The fields are, in order, id, department, code, name, level id and send id. Every department
    // used here is among those seed writes.
    static const QVector<User> all = {
        {1, 1, QStringLiteral("boss"), QStringLiteral("Li"), 2, 3},
        {2, 5, QStringLiteral("ann"), QStringLiteral("Ann"), 0, 1},
        {3, 12, QStringLiteral("ben"), QStringLiteral("Ben"), 0, 1},
        {4, 2, QStringLiteral("cat"), QStringLiteral("Cat"), 0, 0},
        {5, 3, QStringLiteral("dan"), QStringLiteral("Dan"), 1, 2},
        {6, 30, QStringLiteral("eve"), QStringLiteral("Eve"), 0, 1},
        {7, 5, QStringLiteral("li"), QStringLiteral("Li"), 0, 1},
    };
    return all;
}

const ServicesServer::User &ServicesServer::user(const QString &code)
{
    // There is no check for a miss: a code not in the list dereferences end(), so callers pass
    // only fixture codes.
    return *std::find_if(users().begin(), users().end(), [&](const User &u) { return u.code == code; });
}

std::unique_ptr<ServicesServer> ServicesServer::create(TestEngine engine, int listPauseMs, QString *skipReason)
{
    std::unique_ptr<ServicesServer> server(new ServicesServer);
    TestServer::Options options;
    options.engine = engine;
    // The pause is captured by value, so the hook keeps its own copy whenever the server calls it.
    options.configure = [listPauseMs](TServerConfig &config) { config.ListPauseMs = listPauseMs; };
    server->m_server = TestServer::create(options, skipReason);
    if (!server->m_server)
        return nullptr;
    // On these failure paths skipReason is written through, so it must point at a string.
    if (!server->seed()) {
        *skipReason = QStringLiteral("the organisation could not be written");
        return nullptr;
    }
    QString error;
    if (!server->m_server->start(&error)) {
        *skipReason = QStringLiteral("the server did not start: ") + error;
        return nullptr;
    }
    return server;
}

bool ServicesServer::seed()
{
    if (!m_server->database().prepareSchema())
        return false;
    return bool(runSql([](DbContext &db) {
        const QString dept =
            QStringLiteral("INSERT INTO TDept (DeptID,PID,DeptName,OrderNumber,isDel) VALUES (?,?,?,?,0)");
        // Departments 5, 12, 3 and 30 sit below 1, and 2 sits below 12. Each order number equals
        // the id.
        const QList<std::tuple<int, int, QString>> depts = {
            {1, 0, QStringLiteral("Head")},        {5, 1, QStringLiteral("Sales")},  {12, 1, QStringLiteral("Works")},
            {2, 12, QStringLiteral("Works East")}, {3, 1, QStringLiteral("Office")}, {30, 1, QStringLiteral("Depot")}};
        for (const auto &[id, parent, name] : depts)
            db.exec(dept, {id, parent, name, id});
        const QString user =
            QStringLiteral("INSERT INTO TUser (UserID,DeptID,UserName,UserCode,Psw,JobID,LevelID,SendID,"
                           "BoardID,IsDel,ThePosition,Lang) VALUES (?,?,?,?,?,0,?,?,1,0,?,10000)");
        // Each user also gets job 0, board 1, position equal to the id and language 10000.
        for (const User &u : users())
            db.exec(
                user,
                {u.id, u.department, u.name, u.code, passwords::hash(passwordOf(u.code)), u.levelId, u.sendId, u.id});
    }));
}

std::unique_ptr<TestClient> ServicesServer::login(const QString &code, int language, QDate month,
                                                  TCBLoginResult *answer)
{
    auto client = std::make_unique<TestClient>();
    EXPECT_TRUE(client->connectTo(m_server->port()));
    // The client reports "Online" and the requested language. The year and month set the month
    // shown.
    TCBLogin record = TestClient::loginRecord(code, passwordOf(code), QStringLiteral("Online"), language);
    record.TheYear = month.year();
    record.TheMonth = month.month();
    const auto outcome = client->login(record);
    // A failed login records a failure but goes on; the state wait below then fails too.
    EXPECT_TRUE(outcome && outcome->result.IsLogin) << code.toStdString();
    if (outcome && answer)
        *answer = outcome->result;
    const int id = user(code).id;
    // State broadcasts for other user ids are passed over until this user's own arrives. If none
    // comes within 10 s, a failure is recorded and the loop ends.
    for (;;) {
        const auto change = client->waitForRecord<skStateChanged>(10000);
        EXPECT_TRUE(change.has_value()) << "no own state for " << code.toStdString();
        if (!change || change->ID == id)
            break;
    }
    client->clearSkipped();
    return client;
}

QString ServicesServer::filesFolder() const
{
    return QDir(m_server->folder()).filePath(QStringLiteral("FILES"));
}

int ServicesServer::countRows(const QString &statement, const QVariantList &values)
{
    // Stays -1 when the query returns no row or the operation fails.
    int count = -1;
    const DbResult result = runSql([&](DbContext &db) {
        QSqlQuery query = db.exec(statement, values);
        if (query.next())
            count = query.value(0).toInt();
    });
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    return count;
}

QString ServicesServer::logText() const
{
    QString all;
    const QDir logs(QDir(m_server->folder()).filePath(QStringLiteral("Logs")));
    // Files are read in name order and joined as UTF-8 text. A file that cannot be opened adds
    // nothing.
    for (const QString &name : logs.entryList(QDir::Files, QDir::Name)) {
        QFile file(logs.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(file.readAll());
    }
    return all;
}

QVector<Message> collect(TestClient &client, int timeoutMs)
{
    bool complete = false;
    // complete reports whether the barrier's answer arrived. The messages read so far are returned
    // either way.
    QVector<Message> messages = readToPlanBarrier(client, timeoutMs, &complete);
    EXPECT_TRUE(complete) << "the barrier answer did not come";
    return messages;
}

// Keeps the messages in their original order.
QVector<Message> withCode(const QVector<Message> &messages, std::uint8_t code)
{
    QVector<Message> found;
    for (const Message &message : messages) {
        if (message.code == code)
            found.append(message);
    }
    return found;
}
