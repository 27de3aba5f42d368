/*
 * Implements the CalendarServer test helper. It starts a TestServer whose calendar listener takes
 * a free loopback port, seeds one department and three users, logs clients in, sends plans through
 * the client protocol, and builds the JSON each plan is expected to appear as in the feed. Calls
 * that send a record then poll the database every 20 ms, up to 500 times, until the change shows.
 * create must succeed before any other call; it returns null with a reason when the server cannot
 * be made, seeded or started.
 */
#include "calendarserver.h"

#include "feedaddress.h"
#include "loopbackport.h"
#include "passwords.h"
#include "serverdatabase.h"
#include "wiredate.h"

#include <QJsonObject>
#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>

#include <gtest/gtest.h>

namespace {

struct User {
    int id;
    QString code;
    QString name;
};

// Ids match the TUser rows written by seed; each password is the code followed by "-pw".
const User kUsers[] = {
    {1, QStringLiteral("boss"), QStringLiteral("李伟")},
    {2, QStringLiteral("ann"), QStringLiteral("安娜")},
    {3, QStringLiteral("bob"), QStringLiteral("Bob")},
};

// The code must be one of kUsers.
const User &user(const QString &code)
{
    return *std::find_if(std::begin(kUsers), std::end(kUsers), [&](const User &u) { return u.code == code; });
}

// Both tables are indexed by plan priority 0 to 3; for example, priority 3 gives the last category
// name and iCalendar priority 1.
const char *const kPriorityNames[] = {"不急", "普通", "较急", "紧急"};
constexpr int kIcalPriority[] = {9, 5, 3, 1};

} // namespace

std::unique_ptr<CalendarServer> CalendarServer::create(QString *skipReason,
                                                       const std::function<void(TServerConfig &)> &configure)
{
    std::unique_ptr<CalendarServer> server(new CalendarServer);
    TestServer::Options options;
    // The caller's configure runs after the defaults, so it can override the port or AnswerMs.
    options.configure = [configure](TServerConfig &config) {
        config.calendar.Port = freeLoopbackPort();
        config.calendar.AnswerMs = 100;
        if (configure)
            configure(config);
    };
    server->m_server = TestServer::create(options, skipReason);
    if (!server->m_server)
        return nullptr;
    // Seeding happens before start, so the server begins with the organisation in place.
    if (!server->seed()) {
        *skipReason = QStringLiteral("the organisation could not be written");
        return nullptr;
    }
    if (QString error; !server->m_server->start(&error)) {
        *skipReason = QStringLiteral("the server did not start: ") + error;
        return nullptr;
    }
    return server;
}

bool CalendarServer::seed()
{
    if (!m_server->database().prepareSchema())
        return false;
    return bool(m_server->runSql([](DbContext &db) {
        // Users get job 0, level 3, send 3 and board 1, with ThePosition equal to their id.
        db.exec(QStringLiteral("INSERT INTO TDept (DeptID,PID,DeptName,OrderNumber,isDel) VALUES (1,0,'Head',1,0)"));
        for (const User &u : kUsers)
            db.exec(QStringLiteral("INSERT INTO TUser (UserID,DeptID,UserName,UserCode,Psw,JobID,LevelID,SendID,"
                                   "BoardID,IsDel,ThePosition,Lang) VALUES (?,1,?,?,?,0,3,3,1,0,?,10000)"),
                    {u.id, u.name, u.code, passwords::hash(u.code + QStringLiteral("-pw")), u.id});
    }));
}

std::unique_ptr<TestClient> CalendarServer::login(const QString &code)
{
    auto client = std::make_unique<TestClient>();
    EXPECT_TRUE(client->connectTo(m_server->port()));
    // The password follows the seed rule: code plus "-pw".
    const auto outcome = client->login(TestClient::loginRecord(code, code + QStringLiteral("-pw")));
    EXPECT_TRUE(outcome && outcome->result.IsLogin) << code.toStdString();
    // Also requires the login answer to offer the calendar feed.
    EXPECT_TRUE(outcome && outcome->result.CalendarFeed) << "the login answer does not offer the feed";
    client->drain(200);
    return client;
}

int CalendarServer::planCount()
{
    // -1 means the count could not be read.
    int count = -1;
    m_server->runSql([&](DbContext &db) {
        QSqlQuery query = db.exec(QStringLiteral("select count(*) from TPlan"));
        count = query.next() ? query.value(0).toInt() : -1;
    });
    return count;
}

int CalendarServer::publish(TestClient &publisher, const Plan &plan)
{
    // The plan always comes from boss (id 1) and goes to the user whose code is plan.to.
    const User &to = user(plan.to);
    TCBPlanAll record{};
    TCBPlan &head = record.CBPlan;
    head.id = -1;
    head.ToID = to.id;
    head.ToName.set(to.name);
    head.FromID = 1;
    head.FromName.set(user(QStringLiteral("boss")).name);
    // The due time is sent both as a wire date and as separate year, month and day fields.
    head.BeginDate = toWireDate(plan.due);
    head.TheYear = plan.due.date().year();
    head.TheMonth = plan.due.date().month();
    head.TheDay = plan.due.date().day();
    head.TheCell = plan.due.date().day() + 3;
    head.priority = plan.priority;
    head.Status = plan.status;
    head.Title.set(plan.title);
    // The content is GBK-encoded and copied raw into Content, with Length giving the byte count.
    const QByteArray content = gbk::encode(plan.content);
    std::copy_n(content.constData(), content.size(), record.Content);
    record.Length = Integer(content.size());
    // The count taken before sending lets the loop wait, up to about 10 s, until a new row exists.
    const int before = planCount();
    publisher.send(skSendPlan, record);
    for (int i = 0; i < 500 && planCount() == before; ++i)
        QThread::msleep(20);
    int id = 0;
    // Takes the highest ID as the new plan's id, which holds when this plan is the newest row.
    m_server->runSql([&](DbContext &db) {
        QSqlQuery query = db.exec(QStringLiteral("select max(ID) from TPlan"));
        id = query.next() ? query.value(0).toInt() : 0;
    });
    EXPECT_GT(id, 0) << "the plan was not stored";
    return id;
}

void CalendarServer::progress(TestClient &assignee, const Plan &plan)
{
    TCBPlanAll record{};
    record.CBPlan.id = plan.id;
    record.CBPlan.Title.set(plan.title);
    record.CBPlan.Status = plan.status;
    record.DoText.set(plan.feedback);
    assignee.send(skUpdatePlan, record);
    // Polls until DoText matches the feedback, then reports a failure after about 10 s.
    for (int i = 0; i < 500; ++i) {
        QString stored;
        m_server->runSql([&](DbContext &db) {
            QSqlQuery query = db.exec(QStringLiteral("select DoText from TPlan where ID=?"), {plan.id});
            stored = query.next() ? query.value(0).toString() : QString();
        });
        if (stored == plan.feedback)
            return;
        QThread::msleep(20);
    }
    ADD_FAILURE() << "the progress was not stored";
}

void CalendarServer::remove(TestClient &publisher, int id)
{
    TCBPlan request{};
    request.id = id;
    // Expects exactly one row fewer once the count changes or the wait ends.
    const int before = planCount();
    publisher.send(skDelPlan, request);
    for (int i = 0; i < 500 && planCount() == before; ++i)
        QThread::msleep(20);
    EXPECT_EQ(planCount(), before - 1) << "the plan was not deleted";
}

TCBCalendarToken CalendarServer::token(TestClient &client, int action)
{
    TCBCalendarToken request{};
    request.Action = action;
    client.send(skCalendarToken, request);
    // Returns a default-initialised record if no answer arrives within 10 s.
    const auto answer = client.waitForRecord<skCalendarToken>(10000);
    EXPECT_TRUE(answer.has_value()) << "no skCalendarToken answer";
    return answer.value_or(TCBCalendarToken{});
}

QString CalendarServer::feedUrl(const QString &token, bool tls) const
{
    return ical::feedAddress({}, QStringLiteral("127.0.0.1"), m_server->config().calendar.Port, tls, token);
}

QJsonArray CalendarServer::expected(const QList<Plan> &plans)
{
    QJsonArray all;
    for (const Plan &plan : plans) {
        // The description always carries the content; feedback is appended after a blank line only
        // when present.
        QString description = QStringLiteral("内容: ") + plan.content;
        if (!plan.feedback.isEmpty())
            description += QStringLiteral("\n\n反馈: ") + plan.feedback;
        // Status is an index: 0 to 2 map in order, and status 3 maps to NEEDS-ACTION but adds the
        // extra category 暂停.
        const char *const statuses[] = {"NEEDS-ACTION", "IN-PROCESS", "COMPLETED", "NEEDS-ACTION"};
        QJsonArray categories{QString::fromUtf8(kPriorityNames[plan.priority])};
        if (plan.status == 3)
            categories.append(QStringLiteral("暂停"));
        all.append(QJsonObject{
            {"uid", QStringLiteral("plan-%1@%2").arg(plan.id).arg(QSysInfo::machineHostName())},
            {"summary", plan.title},
            {"description", description},
            {"due", plan.due.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))},
            {"status", statuses[plan.status]},
            {"priority", kIcalPriority[plan.priority]},
            // The server names the publisher by login name.
            {"organizer", QStringLiteral("boss")},
            {"attendee", user(plan.to).name},
            {"categories", categories},
        });
    }
    return all;
}
