/*
 * Checks that the server refuses requests a sender has no right to make, and still serves the
 * rightful parties. SetUp logs in six clients, creates one plan, one announcement and one shared
 * file, then drains every reply. expectRefused sends each case in turn. After each one it requires
 * that no client received anything, that a text snapshot of four tables is unchanged, and that the
 * log holds a "Refused <command> from user <id>" line. Further tests cover out-of-range plan
 * fields, the cap on refusal lines in the log, the escaping of wire text in the log, and requests
 * that must succeed.
 */
#include "serviceplans.h"
#include "servicetestbase.h"

#include "clientconnection.h"
#include "records.h"
#include "wiredate.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <functional>
#include <limits>
#include <map>

namespace {

using serviceplans::newPlan;

// One request that its sender may not make.
struct RefusedCase {
    // Label printed with any failure of this case.
    const char *name;
    // Key into clients and the user whose id the log line must name.
    const char *sender;
    const char *command; // as the log names it
    // Sends the refused request from the sender's own client.
    std::function<void(TestClient &)> send;
};

class RefusalTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // If the base SetUp skipped the test, no clients or records are created.
        if (IsSkipped())
            return;
        // Each code is used both as the login name and as the key in clients.
        for (const char *code : {"boss", "ann", "ben", "cat", "dan", "eve"})
            clients[code] = ready(QString::fromLatin1(code));

        // Plan 1: boss assigned it to ann. Announcement 1: boss to ann only. File entry 1:
        // dan shared it with department 3. The new-plan notice waits for ann in TMsg.
        exchange(*clients["boss"], skSendPlan, newPlan("ann", "boss", today, "plan of ann"));
        TCBBoardMSG board{};
        board.TypeID = 1;
        board.ToList.set(QStringLiteral(",2,"));
        board.HintDate = toWireDate(today);
        board.Title.set(QStringLiteral("for ann"));
        exchange(*clients["boss"], skSendBoardMsg, board);
        TCBFile file{};
        file.Roles = 2;
        file.DeptIDs.set(QStringLiteral(",3,"));
        exchange(*clients["dan"], skAddFile, file);
        // Drains the replies and notices caused by the setup, so that the per-case checks start
        // from empty queues.
        settle();
    }

    // Reads every client up to now.
    void settle()
    {
        for (auto &[code, client] : clients)
            collect(*client);
    }

    // Everything a refused request could have changed.
    QString snapshot()
    {
        // Each row becomes its column values joined by "|", and the rows are joined by newlines.
        // Any change to a listed column of TPlan, TBoard, TFiles or TMsg changes the returned
        // string.
        QStringList rows;
        server->runSql([&](DbContext &db) {
            const QStringList statements = {
                QStringLiteral("select ID,Title,Status,DoText,ReText,ToID,FromID from TPlan order by ID"),
                QStringLiteral("select ID,Title,FromID,typeid,toList from TBoard order by ID"),
                QStringLiteral("select ID,FromID,Roles,DeptIDs,UserIDs from TFiles order by ID"),
                QStringLiteral("select ID,toObj,Title from TMsg order by ID"),
            };
            for (const QString &statement : statements) {
                QSqlQuery query = db.exec(statement);
                while (query.next()) {
                    QStringList values;
                    // The column count comes from each result, so every statement can list
                    // different columns.
                    for (int i = 0; i < query.record().count(); ++i)
                        values << query.value(i).toString();
                    rows << values.join(u'|');
                }
            }
        });
        return rows.join(u'\n');
    }

    // The lowest TMsg key, which the confirmation case uses to target a stored message that is not
    // ben's.
    int storedMessageId() { return count(QStringLiteral("select min(ID) from TMsg")); }

    // Each request reaches nobody, changes nothing and leaves its refusal in the log.
    void expectRefused(const std::vector<RefusedCase> &cases)
    {
        // Taken once, so every case is compared with the state before the first case; a change
        // left by one case also fails all later ones.
        const QString before = snapshot();
        for (const RefusedCase &refused : cases) {
            // The id is looked up before sending, to build the exact log text to expect.
            const int userId = ServicesServer::user(QString::fromLatin1(refused.sender)).id;
            refused.send(*clients[refused.sender]);
            for (auto &[code, client] : clients)
                EXPECT_TRUE(collect(*client).isEmpty()) << refused.name << ": something reached " << code;
            EXPECT_EQ(snapshot(), before) << refused.name;
            // Example: cat sending skSendMsg must produce "Refused skSendMsg from user " followed
            // by cat's id.
            EXPECT_TRUE(server->logText().contains(
                QStringLiteral("Refused %1 from user %2").arg(QLatin1StringView(refused.command)).arg(userId)))
                << refused.name;
        }
    }

    std::map<std::string, std::unique_ptr<TestClient>> clients;
};

// Targets plan 1 with status 2 and both DoText and ReText filled, so the same record can stand in
// for a progress update or a comment.
TCBPlanAll changeOfPlanOne(const char *sender)
{
    TCBPlanAll plan = newPlan("ann", sender, QDateTime::currentDateTime(), "changed");
    plan.CBPlan.id = 1;
    plan.CBPlan.Status = 2;
    plan.DoText.set(QStringLiteral("done"));
    plan.ReText.set(QStringLiteral("comment"));
    return plan;
}

TCBMsg messageTo(int typeId, int toObj)
{
    TCBMsg message{};
    message.TypeID = typeId;
    message.toObj = toObj;
    message.Title.set(QStringLiteral("refused"));
    return message;
}

// The cases pass id 1 to act on the announcement created in SetUp, and 0 otherwise.
TCBBoardMSG boardFor(int id, int typeId, const char *toList)
{
    TCBBoardMSG board{};
    board.id = id;
    board.TypeID = typeId;
    board.ToList.set(QString::fromLatin1(toList));
    board.HintDate = toWireDate(QDateTime::currentDateTime());
    board.Title.set(QStringLiteral("changed"));
    return board;
}

// ID 1 is the file dan shared in SetUp; Roles 3 differs from the stored 2.
TCBFile fileOne()
{
    TCBFile file{};
    file.ID = 1;
    file.Roles = 3;
    return file;
}

TEST_P(RefusalTest, RequestsBeyondTheSendersRightsChangeNothingAndGetNoAnswer)
{
    // Read before the cases run, then captured by value in the confirmation case.
    const int messageId = storedMessageId();
    const std::vector<RefusedCase> cases = {
        {"progress by a non-assignee", "ben", "skUpdatePlan",
         [](TestClient &c) { c.send(skUpdatePlan, changeOfPlanOne("ben")); }},
        {"comment by the assignee", "ann", "skRePlan", [](TestClient &c) { c.send(skRePlan, changeOfPlanOne("ann")); }},
        {"deletion by the assignee", "ann", "skDelPlan",
         [](TestClient &c) { c.send(skDelPlan, serviceplans::planRequest(1)); }},
        {"details for a non-party", "ben", "skPlanInfo",
         [](TestClient &c) { c.send(skPlanInfo, serviceplans::planRequest(1)); }},
        {"plan beyond the level", "ann", "skSendPlan",
         [](TestClient &c) { c.send(skSendPlan, newPlan("ben", "ann", QDateTime::currentDateTime(), "refused")); }},
        {"plan for nobody", "boss", "skSendPlan",
         [](TestClient &c) {
             TCBPlanAll plan = newPlan("ann", "boss", QDateTime::currentDateTime(), "refused");
             // 99 names no logged-in user, so the plan has no valid assignee.
             plan.CBPlan.ToID = 99;
             c.send(skSendPlan, plan);
         }},
        {"announcement change by a non-author", "ann", "skSendBoardMsg",
         [](TestClient &c) { c.send(skSendBoardMsg, boardFor(1, 0, "")); }},
        {"announcement deletion by a non-author", "ann", "skDelBoard",
         [](TestClient &c) { c.send(skDelBoard, boardFor(1, 0, "")); }},
        {"announcement details outside the audience", "ben", "skBoardInfo",
         [](TestClient &c) {
             TCBBoardSub request{};
             request.id = 1;
             c.send(skBoardInfo, request);
         }},
        {"announcement to a department beyond reach", "ann", "skSendBoardMsg",
         [](TestClient &c) { c.send(skSendBoardMsg, boardFor(0, 3, ",5,12,")); }},
        {"announcement to a person beyond reach", "dan", "skSendBoardMsg",
         [](TestClient &c) { c.send(skSendBoardMsg, boardFor(0, 1, ",2,")); }},
        {"announcement to a malformed list", "ann", "skSendBoardMsg",
         [](TestClient &c) { c.send(skSendBoardMsg, boardFor(0, 1, ",2,x,")); }},
        {"file details outside the audience", "eve", "skFileInfo",
         [](TestClient &c) { c.send(skFileInfo, fileOne()); }},
        {"file replacement by a non-sharer", "ann", "skAddFile", [](TestClient &c) { c.send(skAddFile, fileOne()); }},
        {"file deletion by a non-sharer", "ann", "skDelFile", [](TestClient &c) { c.send(skDelFile, fileOne()); }},
        {"message without message rights", "cat", "skSendMsg",
         [](TestClient &c) { c.send(skSendMsg, messageTo(1, 4)); }},
        {"message to everybody without the right", "ann", "skSendMsg",
         [](TestClient &c) { c.send(skSendMsg, messageTo(0, 0)); }},
        {"message to a person beyond reach", "ann", "skSendMsg",
         [](TestClient &c) { c.send(skSendMsg, messageTo(1, 3)); }},
        {"message to a department beyond reach", "dan", "skSendMsg",
         [](TestClient &c) { c.send(skSendMsg, messageTo(3, 5)); }},
        {"confirming another user's message", "ben", "skDelMsg",
         [messageId](TestClient &c) {
             TCBDelMsg request{};
             // The stored message from SetUp, which belongs to another recipient than ben.
             request.id = messageId;
             request.TypeID = 1;
             c.send(skDelMsg, request);
         }},
    };

    expectRefused(cases);
}

// Starts from a valid plan from boss to ann and applies one change, so each case breaks exactly
// one field.
TCBPlanAll planOfAnnWith(const std::function<void(TCBPlanAll &)> &change)
{
    TCBPlanAll plan = newPlan("ann", "boss", QDateTime::currentDateTime(), "out of range");
    change(plan);
    return plan;
}

TEST_P(RefusalTest, OutOfRangePlanFieldsAreRefused)
{
    const struct {
        const char *name;
        std::function<void(TCBPlanAll &)> change;
    } newPlans[] = {
        {"status beyond the list", [](TCBPlanAll &p) { p.CBPlan.Status = 4; }},
        {"negative status", [](TCBPlanAll &p) { p.CBPlan.Status = -2147483647 - 1; }},
        {"priority beyond the list", [](TCBPlanAll &p) { p.CBPlan.priority = 2147483647; }},
        {"negative priority", [](TCBPlanAll &p) { p.CBPlan.priority = -1; }},
        {"month 13", [](TCBPlanAll &p) { p.CBPlan.TheMonth = 13; }},
        {"day 0", [](TCBPlanAll &p) { p.CBPlan.TheDay = 0; }},
        {"NaN date", [](TCBPlanAll &p) { p.CBPlan.BeginDate = std::numeric_limits<double>::quiet_NaN(); }},
        {"infinite date", [](TCBPlanAll &p) { p.CBPlan.BeginDate = std::numeric_limits<double>::infinity(); }},
        {"year 10000", [](TCBPlanAll &p) { p.CBPlan.BeginDate = toWireDate(QDate(10000, 1, 1)); }},
        {"year -1", [](TCBPlanAll &p) { p.CBPlan.BeginDate = toWireDate(QDate(-1, 6, 1)); }},
        {"year 1899", [](TCBPlanAll &p) { p.CBPlan.BeginDate = toWireDate(QDate(1899, 12, 31)); }},
        {"content length beyond the field", [](TCBPlanAll &p) { p.Length = 2147483647; }},
    };
    std::vector<RefusedCase> cases;
    for (const auto &newPlan : newPlans) {
        const TCBPlanAll plan = planOfAnnWith(newPlan.change);
        // The plan is captured by value, so each case sends its own modified copy after the loop
        // ends.
        cases.push_back({newPlan.name, "boss", "skSendPlan", [plan](TestClient &c) { c.send(skSendPlan, plan); }});
    }
    cases.push_back({"progress with status 9", "ann", "skUpdatePlan", [](TestClient &c) {
                         TCBPlanAll plan = changeOfPlanOne("ann");
                         plan.CBPlan.Status = 9;
                         c.send(skUpdatePlan, plan);
                     }});
    cases.push_back({"comment length beyond the field", "boss", "skRePlan", [](TestClient &c) {
                         TCBPlanAll plan = changeOfPlanOne("boss");
                         plan.ReLength = 2147483647;
                         c.send(skRePlan, plan);
                     }});
    expectRefused(cases);
    // The refusal log line also names the offending value, as shown for priority.
    EXPECT_TRUE(server->logText().contains(QStringLiteral("priority 2147483647 is out of range")));

    // The same records within range are stored.
    exchange(*clients["boss"], skSendPlan, planOfAnnWith([](TCBPlanAll &p) {
        // Status 3, priority 3, the year 2100 and a length of 7 are within range, so this plan is
        // stored. The count of 2 is this plan plus the plan from SetUp.
        p.CBPlan.Status = 3;
        p.CBPlan.priority = 3;
        p.CBPlan.BeginDate = toWireDate(QDate(2100, 12, 31));
        p.Length = 7;
    }));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TPlan")), 2);
}

TEST_P(RefusalTest, AFloodOfRefusalsLeavesAFewLinesAndTheirCount)
{
    // Cat has no message rights, so each of the 100 sends is refused.
    constexpr int sent = 100;
    for (int i = 0; i < sent; ++i)
        clients["cat"]->send(skSendMsg, messageTo(1, 4));
    // The test waits for the summary line only after this disconnect.
    clients["cat"]->disconnect();
    // Example: if kRefusalLinesPerMinute were 10, the log would hold 10 refusal lines and "90 more
    // refusals suppressed".
    const QString closing =
        QStringLiteral("%1 more refusals suppressed").arg(sent - ClientConnection::kRefusalLinesPerMinute);
    // Polls up to 200 times, 50 ms apart, so it gives up after about 10 seconds.
    for (int wait = 0; wait < 200 && !server->logText().contains(closing); ++wait)
        QThread::msleep(50);
    const QString log = server->logText();
    EXPECT_TRUE(log.contains(closing)) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Refused skSendMsg")), ClientConnection::kRefusalLinesPerMinute);
}

TEST_P(RefusalTest, TextFromTheWireCannotForgeALogLine)
{
    const QString forged = QStringLiteral("[2001-01-01 00:00:00] forged");
    // The ToList carries CR LF and a fake timestamp, so the refused text would start a new log
    // line if it were written raw.
    clients["ann"]->send(skSendBoardMsg, boardFor(0, 1, ",2,\r\n[2001-01-01 00:00:00] forged\n,"));
    for (int wait = 0; wait < 200 && !server->logText().contains(QStringLiteral("Refused skSendBoardMsg")); ++wait)
        QThread::msleep(50);
    const QStringList lines = server->logText().split(u'\n');
    // Exactly one refusal line must exist, and it must show the line break escaped as \x0d\x0a
    // instead of splitting the line.
    ASSERT_TRUE(lines.filter(QStringLiteral("Refused skSendBoardMsg")).size() == 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(
        lines.filter(QStringLiteral("Refused skSendBoardMsg")).first().contains(QStringLiteral(",2,\\x0d\\x0a")));
    for (const QString &line : lines)
        EXPECT_FALSE(line.startsWith(forged)) << line.toStdString();
}

// Ann may read plan 1 and announcement 1; dan may read and delete the file he shared, which leaves
// TFiles empty.
TEST_P(RefusalTest, ThePartiesThemselvesMayActOnTheirRecords)
{
    // The same kinds of request from the rightful senders do get through.
    const QVector<Message> info = exchange(*clients["ann"], skPlanInfo, serviceplans::planRequest(1));
    EXPECT_EQ(withCode(info, skPlanInfo).size(), 1);
    TCBBoardSub request{};
    request.id = 1;
    EXPECT_EQ(withCode(exchange(*clients["ann"], skBoardInfo, request), skBoardInfo).size(), 1);
    EXPECT_EQ(withCode(exchange(*clients["dan"], skFileInfo, fileOne()), skFileInfo).size(), 1);
    EXPECT_EQ(withCode(exchange(*clients["dan"], skDelFile, fileOne()), skDelFile).size(), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TFiles")), 0);
    EXPECT_FALSE(server->logText().contains(QStringLiteral("Refused")));
}

// Instantiates the RefusalTest cases for the engines this macro covers.
INSTANTIATE_ON_ENGINES(RefusalTest);

} // namespace
