/*
 * Runs the real server program against a temporary folder whose Server.ini points to a SQLite file
 * and free loopback ports. The first test runs the "admin" subcommand with no server running. It
 * checks each step's exit code, stdout and stderr exactly, then the usage errors and the help
 * text. The second test starts the program headless and logs in with TestClient. It checks that
 * admin changes make the running server reload, and that deleting a user ends that user's presence
 * for every client. The environment forces an English locale, so expected messages are built from
 * the English texts.
 */
#include "admintexts.h"
#include "loopbackport.h"
#include "testclient.h"
#include "texts.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Bound in milliseconds for starting and finishing processes and for waiting on records.
constexpr int kWait = 10000;

QString english(int n)
{
    return texts::text(texts::English, n);
}

// exitCode stays -1 unless the process reports one.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// The real program on a folder of its own, in English.
class CommandLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // lockFolder is kept apart from the data folder, and TMPDIR points to it for each process.
        ASSERT_TRUE(folder.isValid() && lockFolder.isValid());
        // The server port and the FtpPort are two separate free loopback ports.
        port = freeLoopbackPort();
        QFile ini(folder.filePath(QStringLiteral("Server.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The file uses CRLF line ends. The [SQLite] section names the database file inside the
        // folder, and both tuning pauses are set to 0.
        ini.write(
            QStringLiteral(
                "[DATABASE SERVER]\r\nDBType=4\r\n[SQLite]\r\nFileName=Tarnly.db\r\n[ServerInfo]\r\nServerPort=%1\r\n"
                "[UserInfo]\r\nFtpPort=%2\r\n[Tuning]\r\nListPauseMs=0\r\nNamePauseMs=0\r\n")
                .arg(port)
                .arg(freeLoopbackPort())
                .toUtf8());
    }

    void TearDown() override
    {
        // Stops the server with SIGTERM and waits for it before the temporary folders, destroyed
        // after TearDown, are removed.
        if (server) {
            ::kill(pid_t(server->processId()), SIGTERM);
            server->waitForFinished(kWait);
        }
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), lockFolder.path()); // the instance lock lives here
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        // Without DISPLAY, the program has no graphical display to reach.
        env.remove(QStringLiteral("DISPLAY"));
        return env;
    }

    // Writes the input to stdin and then closes it. A password prompt reads that line and then
    // sees end of input instead of blocking.
    Outcome admin(const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(QStringLiteral(TARNLY_SERVER_PROGRAM),
                      QStringList{QStringLiteral("--dir"), folder.path(), QStringLiteral("admin")} + arguments);
        EXPECT_TRUE(process.waitForStarted(kWait));
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(kWait));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    void startServer()
    {
        server = std::make_unique<QProcess>();
        server->setProcessEnvironment(environment());
        // The server counts as ready only when its log holds the listening line: text 319, then
        // the port, then a closing parenthesis.
        server->start(QStringLiteral(TARNLY_SERVER_PROGRAM),
                      {QStringLiteral("--dir"), folder.path(), QStringLiteral("--headless")});
        ASSERT_TRUE(server->waitForStarted(kWait));
        ASSERT_TRUE(waitForLog(english(319) + QString::number(port) + u')', 1));
    }

    // True once the day's log holds the line at least times times.
    bool waitForLog(const QString &line, int times)
    {
        // Today's log in the folder, for example Logs/2024-05-01.log for that day.
        QFile file(folder.filePath(QStringLiteral("Logs/") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
                                   + QStringLiteral(".log")));
        // Polls up to 200 times at 50 ms, about 10 seconds. It reopens the file each time to see
        // new lines and counts every occurrence of the line.
        for (int i = 0; i < 200; ++i) {
            if (file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()).count(line) >= times)
                return true;
            file.close();
            QThread::msleep(50);
        }
        return false;
    }

    QTemporaryDir folder;
    QTemporaryDir lockFolder;
    quint16 port = 0;
    std::unique_ptr<QProcess> server;
};

TEST_F(CommandLine, AdministersAFolderWithoutAServer)
{
    // The steps run in order against one folder, and each depends on the state left by the ones
    // before. Department 1 exists before department 2 is added under it, and ann exists before the
    // duplicate add and the job delete that finds job 1 in use. Ids are printed on stdout, such as
    // 1 for the first department and 4 for the first level added.
    const struct {
        QStringList arguments;
        QByteArray input;
        int exitCode;
        QString out;
        QString err;
    } steps[] = {
        {{"dept", "add", "Head office"}, {}, 0, "1\n", {}},
        {{"dept", "add", "Works", "--parent", "1"}, {}, 0, "2\n", {}},
        {{"dept", "add", "Works"}, {}, 1, {}, english(adminText::DepartmentExists) + '\n'},
        {{"dept", "move", "1", "2"}, {}, 1, {}, english(adminText::MoveUnderOwnBranch) + '\n'},
        {{"job", "add", "Clerk"}, {}, 0, "1\n", {}},
        {{"level", "add", "Own plans"}, {}, 0, "4\n", {}},
        {{"user", "add", "ann", "Ann", "--dept", "2", "--job", "1", "--board", "1"}, "first pw\n", 0, "1\n", {}},
        {{"user", "add", "ann", "Ann", "--dept", "2"},
         "x\n",
         1,
         {},
         english(adminText::LoginName) + " ann " + english(adminText::AlreadyExists) + '\n'},
        {{"job", "delete", "1"}, {}, 1, {}, english(adminText::InUse) + '\n'},
        {{"user", "edit", "1", "--name", "Ann Lee", "--level", "1"}, {}, 0, {}, {}},
        {{"user", "list"}, {}, 0, "1\tann\tAnn Lee\t2\t1\t1\t0\t1\n", {}},
        {{"dept", "list"}, {}, 0, "1\t0\tHead office\n2\t1\tWorks\n", {}},
        {{"--json", "job", "list"}, {}, 0, "[{\"id\":1,\"name\":\"Clerk\"}]\n", {}},
        {{"dept", "rename", "2", "Works"}, {}, 1, {}, "Works" + english(adminText::AlreadyExists) + '\n'},
        {{"user", "delete", "7"}, {}, 1, {}, english(adminText::NoSuchAccount) + "7\n"},
        // A fresh organisation can be given every message right.
        {{"user", "add", "bob", "Bob", "--dept", "2", "--send", "3"}, "pw\n", 0, "2\n", {}},
        {{"user", "edit", "2", "--send", "0"}, {}, 0, {}, {}},
        {{"send", "list"}, {}, 0, "0\tNo messages\n1\tOwn department\n2\tDepartment and below\n3\tEverybody\n", {}},
        // Nothing is cut, nothing invisible gets in, and an id beyond the column is named.
        {{"dept", "add", QString(61, u'x')}, {}, 1, {}, english(adminText::TooLong).arg(english(adminText::Name)).arg(60) + '\n'},
        {{"job", "add", "Tab\there"}, {}, 1, {}, english(adminText::ControlCharacters).arg(english(adminText::Name)) + '\n'},
        {{"user", "add", "carl", "Carl\nSmith", "--dept", "2"}, "pw\n", 1, {},
         english(adminText::ControlCharacters).arg(english(adminText::Name)) + '\n'},
        {{"user", "add", QString(21, u'c'), "Carl", "--dept", "2"}, "pw\n", 1, {},
         english(adminText::TooLong).arg(english(adminText::LoginName)).arg(20) + '\n'},
        {{"user", "add", "carl", QString(40, QChar(0x4E2D)), "--dept", "2"}, "pw\n", 0, "3\n", {}},
        {{"user", "delete", "99999999999"}, {}, 1, {}, english(adminText::NoSuchId) + "99999999999\n"},
        {{"user", "add", "dora", "Dora", "--dept", "4294967298"}, "pw\n", 1, {}, english(adminText::NoSuchId) + "4294967298\n"},
    };
    // Compares exit code, stdout and stderr exactly, and labels a failure with the step's
    // arguments.
    for (const auto &step : steps) {
        const Outcome run = admin(step.arguments, step.input);
        const std::string what = step.arguments.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, step.exitCode) << what << ": " << run.err.toStdString();
        EXPECT_EQ(run.out, step.out) << what;
        EXPECT_EQ(run.err, step.err) << what;
    }

    // Usage errors, and the help that lists every command.
    for (const QStringList &wrong :
         {QStringList{"user", "add", "bob", "Bob"}, QStringList{"dept"}, QStringList{"dept", "grow", "1"},
          QStringList{"dept", "delete", "one"}, QStringList{"job", "add", "x", "--parent", "1"}}) {
        // Usage errors exit with 2 and print nothing on stdout.
        const Outcome run = admin(wrong);
        EXPECT_EQ(run.exitCode, 2) << wrong.join(u' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    const Outcome help = admin({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Each command must appear in the help exactly as written, including the two spaces after
    // "dept", "user" and "send".
    for (const char *command :
         {"dept  list", "dept  add", "dept  rename", "dept  move", "dept  delete", "user  list", "user  add",
          "user  edit", "user  move", "user  delete", "user  password", "admin job", "admin level", "send  list",
          "--send 0 sends no messages", "2 also every department below it, 3 everybody"})
        EXPECT_TRUE(help.out.contains(QLatin1String(command))) << command;
}

TEST_F(CommandLine, RunningServerReloadsAndEndsDeletedUsers)
{
    // The organisation is created before the server starts, so the server loads it at startup.
    ASSERT_EQ(admin({"dept", "add", "Head office"}).exitCode, 0);
    ASSERT_EQ(admin({"user", "add", "ann", "Ann", "--dept", "1"}, "pw-ann\n").exitCode, 0);
    startServer();

    TestClient ann;
    ASSERT_TRUE(ann.connectTo(port));
    const auto first = ann.login(TestClient::loginRecord(QStringLiteral("ann"), QStringLiteral("pw-ann")));
    ASSERT_TRUE(first && first->result.IsLogin);
    EXPECT_EQ(first->employees.size(), 1);
    // Discards records already waiting for 200 ms, so later waits see only changes caused by the
    // steps below.
    ann.drain(200);

    const Outcome added = admin({"user", "add", "bob", "Bob", "--dept", "1"}, "pw-bob\n");
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    // When a server is running, admin reports on stderr that it told the server, and the server
    // logs the reload.
    EXPECT_EQ(added.err, english(adminText::ServerTold) + '\n');
    ASSERT_TRUE(waitForLog(english(adminText::Reloaded), 1));

    // The reloaded organisation is what the next login sees; ann stayed online.
    TestClient bob;
    ASSERT_TRUE(bob.connectTo(port));
    const auto second = bob.login(TestClient::loginRecord(QStringLiteral("bob"), QStringLiteral("pw-bob")));
    ASSERT_TRUE(second && second->result.IsLogin);
    ASSERT_EQ(second->employees.size(), 2);
    // The first employee is ann, who is still online after the reload.
    EXPECT_NE(second->employees[0].EmployeeData.State.text(), QStringLiteral("Stop"));

    const Outcome removed = admin({"user", "delete", "1"});
    ASSERT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    // Waits for a second reload line in the log, one per admin change.
    ASSERT_TRUE(waitForLog(english(adminText::Reloaded), 2));
    for (TestClient *client : {&ann, &bob}) {
        bool ended = false;
        // Reads state changes until user 1 shows "Stop", or until a wait times out and yields
        // nothing, which ends the loop.
        while (const auto change = client->waitForRecord<skStateChanged>(kWait)) {
            if (change->ID == 1 && change->State.text() == QStringLiteral("Stop")) {
                ended = true;
                break;
            }
        }
        EXPECT_TRUE(ended);
    }
}

} // namespace
