/*
 * Runs the server as a separate program against a seeded database. Eight senders each send forty
 * messages to their paired receiver. The server is killed with SIGKILL once at least a quarter of
 * the 320 messages have reached receivers, then restarted, and the test checks that every title
 * seen before the kill comes back exactly once and that no stored title comes back twice. SetUp
 * seeds users and writes Server.ini, launch() must run before login() because login connects to
 * m_port, and TearDown kills any server still running. The test runs once per engine and is
 * skipped when that engine cannot be created.
 */
#include "loopbackport.h"
#include "passwords.h"
#include "planbarrier.h"
#include "serverdatabase.h"
#include "testclient.h"
#include "testdatabase.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

constexpr int kPairs = 8;
// Per sender, so 8 × 40 = 320 messages go out in all; the wait loop in the test stops early at 320
// / 4 = 80 distinct titles.
constexpr int kMessagesPerSender = 40;
// Serves as the timeout for starting and stopping the process and for readToPlanBarrier; divided
// by 10 it gives 1000 polling rounds of 10 ms.
constexpr int kWaitMs = 10000;

QString codeOf(int userId)
{
    // Login code and user name for an id, e.g. 3 becomes "u3"; seed() and login() must agree on
    // it.
    return QStringLiteral("u%1").arg(userId);
}

// The server as its own program, so that it can be killed without a chance to clean up.
class DurabilityTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        QString reason;
        m_db = TestDatabase::create(GetParam(), &reason);
        if (!m_db)
            GTEST_SKIP() << reason.toStdString();
        // The port goes into Server.ini, so it must be picked before writeIni().
        m_port = freeLoopbackPort();
        // Seeding goes straight through ServerDatabase before any server process exists, so the
        // launched program finds schema and users already in place.
        ASSERT_TRUE(seed());
        ASSERT_TRUE(writeIni());
    }

    void TearDown() override
    {
        // The state check keeps kill() off a process that killServer() already ended.
        if (m_server && m_server->state() != QProcess::NotRunning) {
            m_server->kill();
            m_server->waitForFinished(kWaitMs);
        }
    }

    // Senders 1, 3, 5 … write to receivers 2, 4, 6 …, everybody in one department.
    bool seed()
    {
        ServerDatabase database(m_db->config());
        if (!database.prepareSchema())
            return false;
        // One hash for every user, so all sixteen log in with "pw".
        const QString hash = passwords::hash(QStringLiteral("pw"));
        return bool(database.runMain([&](DbContext &db) {
            db.exec(
                QStringLiteral("INSERT INTO TDept (DeptID,PID,DeptName,OrderNumber,isDel) VALUES (1,0,'Head',1,0)"));
            // Ids 1..16; UserName and UserCode are both codeOf(id), and ThePosition is the id
            // itself.
            for (int id = 1; id <= 2 * kPairs; ++id)
                db.exec(QStringLiteral("INSERT INTO TUser (UserID,DeptID,UserName,UserCode,Psw,JobID,LevelID,SendID,"
                                       "BoardID,IsDel,ThePosition,Lang) VALUES (?,1,?,?,?,0,3,3,1,0,?,10000)"),
                        {id, codeOf(id), codeOf(id), hash, id});
        }));
    }

    bool writeIni()
    {
        const TServerConfig &config = m_db->config();
        QString database = QStringLiteral("[DATABASE SERVER]\r\nDBType=%1\r\n").arg(config.DBType);
        if (GetParam() == TestEngine::SQLite) {
            database += QStringLiteral("[SQLite]\r\nFileName=%1\r\n").arg(config.sqliteFileName);
        } else {
            const auto &pg = config.postgreSql;
            database +=
                QStringLiteral("[PostgreSQL]\r\nHost=%1\r\nPort=%2\r\nDataBase=%3\r\nUserName=%4\r\nPassWord=%5\r\n")
                    .arg(pg.Host)
                    .arg(pg.Port)
                    .arg(pg.DataBase, pg.UserName, pg.PassWord);
        }
        // Written into the database folder, which launch() passes as --dir.
        QFile ini(QDir(m_db->folder()).filePath(QStringLiteral("Server.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        // Pauses of 0 keep the organisation lists from being spaced out during the sixteen logins.
        ini.write((database
                   + QStringLiteral("[ServerInfo]\r\nServerPort=%1\r\n[UserInfo]\r\nFtpPort=%2\r\n"
                                    "[Tuning]\r\nListPauseMs=0\r\nNamePauseMs=0\r\n")
                         .arg(m_port)
                         .arg(freeLoopbackPort()))
                      .toUtf8());
        return true;
    }

    void launch()
    {
        // A new QProcess on each call, so the restart replaces the killed process and TearDown
        // sees only the latest.
        m_server = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), m_lockFolder.path()); // the instance lock lives here
        m_server->setProcessEnvironment(environment);
        m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server->start(QStringLiteral(TARNLY_SERVER_PROGRAM),
                        {QStringLiteral("--dir"), m_db->folder(), QStringLiteral("--headless")});
        ASSERT_TRUE(m_server->waitForStarted(kWaitMs));
    }

    void killServer()
    {
        ::kill(pid_t(m_server->processId()), SIGKILL);
        ASSERT_TRUE(m_server->waitForFinished(kWaitMs));
    }

    std::unique_ptr<TestClient> login(int userId)
    {
        auto client = std::make_unique<TestClient>();
        // Up to 100 connects 50 ms apart, about 5 s, since right after launch() the server may not
        // be listening yet.
        for (int attempt = 0; attempt < 100 && !client->connectTo(m_port); ++attempt)
            QThread::msleep(50);
        const auto outcome = client->login(TestClient::loginRecord(codeOf(userId), QStringLiteral("pw")));
        // A failed login is recorded but the client is still returned, so the later checks report
        // the outcome.
        EXPECT_TRUE(outcome && outcome->result.IsLogin) << userId;
        return client;
    }

    static TCBMsg message(int pair, int n)
    {
        TCBMsg msg{};
        msg.TypeID = 1;
        // Pair p sends from user 2p+1 to user 2p+2, e.g. pair 3 sends to user 8.
        msg.toObj = 2 * pair + 2;
        // The title "p<pair>-<n>" is unique among all 320 messages, so titles serve as keys in the
        // counts.
        msg.Title.set(QStringLiteral("p%1-%2").arg(pair).arg(n));
        msg.Content.set(QStringLiteral("kept"));
        return msg;
    }

    // Titles of the stored messages in what the client read, with how often each came.
    static void countTitles(const QVector<Message> &messages, QHash<QString, int> &titles)
    {
        for (const Message &message : messages) {
            // Only skMsg records count; state changes and other traffic in the same stream are
            // ignored.
            if (message.code == skMsg)
                ++titles[toClient::read<skMsg>(message).Title.text()];
        }
    }

    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_lockFolder;
    std::unique_ptr<QProcess> m_server;
    quint16 m_port = 0;
};

// A message reaches its recipient only after it is stored for good: whatever was delivered
// before the server died is delivered again, once, after the restart.
TEST_P(DurabilityTest, EveryDeliveredMessageOutlivesAKill)
{
    launch();
    std::vector<std::unique_ptr<TestClient>> senders, receivers;
    for (int pair = 0; pair < kPairs; ++pair) {
        senders.push_back(login(2 * pair + 1));
        receivers.push_back(login(2 * pair + 2));
    }
    for (int n = 0; n < kMessagesPerSender; ++n) {
        for (int pair = 0; pair < kPairs; ++pair)
            senders[size_t(pair)]->send(skSendMsg, message(pair, n));
    }
    QHash<QString, int> delivered;
    // Polls until 80 distinct titles have arrived or 1000 rounds pass, so the kill lands while
    // messages are still in flight.
    for (int round = 0; round < kWaitMs / 10 && delivered.size() < kPairs * kMessagesPerSender / 4; ++round) {
        for (auto &receiver : receivers)
            countTitles(receiver->pump(), delivered);
        QThread::msleep(10);
    }
    killServer();
    // Whatever already sat in the receivers' sockets is still read for 200 ms after the kill and
    // counts as delivered.
    for (auto &receiver : receivers)
        countTitles(receiver->drain(200), delivered);
    // With nothing delivered, the checks after the restart would prove nothing.
    ASSERT_FALSE(delivered.isEmpty());

    launch();
    QHash<QString, int> stored;
    for (int pair = 0; pair < kPairs; ++pair) {
        bool complete = false;
        // Each receiver logs in fresh after the restart; complete must be true for every one.
        countTitles(readToPlanBarrier(*login(2 * pair + 2), kWaitMs, &complete), stored);
        EXPECT_TRUE(complete);
    }
    // Each title delivered before the kill must come back exactly once.
    for (auto it = delivered.cbegin(); it != delivered.cend(); ++it)
        EXPECT_EQ(stored.value(it.key()), 1) << it.key().toStdString();
    // No stored title may come twice, including titles that were never delivered before the kill.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, DurabilityTest, ::testing::Values(TestEngine::SQLite, TestEngine::PostgreSQL),
                         [](const auto &info) { return std::string(testEngineName(info.param)); });

} // namespace
