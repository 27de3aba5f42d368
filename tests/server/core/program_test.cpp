/*
 * Starts the real server binary as a child process with its own Server.ini and lock folder to
 * check what only a whole program shows. A second copy exits at once with code 0 and no output,
 * and SIGTERM stops the first with a final log line. Under a 256-descriptor limit, 300 idle
 * connections do not end the server, and a client is answered later. SetUp writes an SQLite
 * configuration; addSettings appends to it and must run before launch(), and waitForLog polls the
 * day's log file for a text.
 */
#include "serverfixture.h"

#include "loopbackport.h"
#include "texts.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Picked before Server.ini is written; the FTP port is another free port.
        port = freeLoopbackPort();
        QFile ini(folder.filePath(QStringLiteral("Server.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(
            QStringLiteral(
                "[DATABASE SERVER]\r\nDBType=4\r\n[SQLite]\r\nFileName=Tarnly.db\r\n"
                "[ServerInfo]\r\nServerPort=%1\r\n[UserInfo]\r\nFtpPort=%2\r\n[Tuning]\r\nListPauseMs=0\r\nNamePauseMs=0\r\n")
                .arg(port)
                .arg(freeLoopbackPort())
                .toUtf8());
    }

    // With a prefix the program runs under it (for example prlimit and its settings).
    std::unique_ptr<QProcess> launch(const QStringList &prefix = {})
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), lockFolder.path()); // the instance lock lives here
        process->setProcessEnvironment(environment);
        QStringList command = prefix;
        // The first word of prefix, or the server itself when there is none, becomes the program,
        // and the rest its arguments.
        command << QStringLiteral(TARNLY_SERVER_PROGRAM) << QStringLiteral("--dir") << folder.path()
                << QStringLiteral("--headless");
        process->start(command.takeFirst(), command);
        // EXPECT rather than ASSERT because the helper returns a value.
        EXPECT_TRUE(process->waitForStarted(kWait));
        return process;
    }

    bool waitForLog(const QString &text)
    {
        QFile file(folder.filePath(QStringLiteral("Logs/") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
                                   + QStringLiteral(".log")));
        // Up to 300 tries 50 ms apart, about 15 s; the file is reopened each time to read what was
        // appended since.
        for (int i = 0; i < 300; ++i) {
            if (file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()).contains(text))
                return true;
            file.close();
            QThread::msleep(50);
        }
        return false;
    }

    void addSettings(const QByteArray &lines)
    {
        QFile ini(folder.filePath(QStringLiteral("Server.ini")));
        // Appended lines land after [Tuning] and so belong to that section.
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write(lines);
    }

    QTemporaryDir folder;
    QTemporaryDir lockFolder;
    quint16 port = 0;
};

TEST_F(ProgramTest, SecondCopyEndsSilentlyAndTermStopsCleanly)
{
    const int base = texts::systemLanguageBase();
    auto first = launch();
    // The log line ending in the port and ')' is awaited before the client connects and the second
    // copy starts.
    ASSERT_TRUE(waitForLog(texts::text(base, 319) + QString::number(port) + u')'));
    TestClient client;
    ASSERT_TRUE(client.connectTo(port));

    // Same lock folder, so the second copy meets the first one's lock.
    auto second = launch();
    ASSERT_TRUE(second->waitForFinished(kWait));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(second->readAll().isEmpty());

    ::kill(pid_t(first->processId()), SIGTERM);
    ASSERT_TRUE(first->waitForFinished(kWait));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    // The final line is text 324 right after the closing bracket, ending in CRLF.
    EXPECT_TRUE(waitForLog(QStringLiteral("] ") + texts::text(base, 324) + QStringLiteral("\r\n")));
    // The connected client sees its connection closed on shutdown.
    EXPECT_TRUE(client.waitForClose(kWait));
    // Headless: the log lines went to standard error too.
    EXPECT_TRUE(QString::fromUtf8(first->readAllStandardError()).contains(texts::text(base, 324)));
}

// Far more idle connections than the descriptor limit allows: the surplus is refused, the
// server keeps running, and once the idle ones time out a new client is answered.
TEST_F(ProgramTest, IdleConnectionsBeyondTheDescriptorLimitAreRefusedWithoutACrash)
{
    // Each source address may hold 40 connections, and idle ones time out after one second.
    addSettings("LoginTimeoutSeconds=1\r\nMaxConnectionsPerAddress=40\r\n");
    const int base = texts::systemLanguageBase();
    // prlimit caps the server at 256 open descriptors, fewer than the 300 connections opened
    // below.
    auto server = launch({QStringLiteral("prlimit"), QStringLiteral("--nofile=256:256"), QStringLiteral("--")});
    ASSERT_TRUE(waitForLog(texts::text(base, 319) + QString::number(port) + u')'));

    std::vector<int> idle;
    // Three loopback source addresses with 100 connections each.
    for (const char *from : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
        for (int i = 0; i < 100; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            ::inet_pton(AF_INET, from, &address.sin_addr);
            ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
            address.sin_port = htons(port);
            ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
            ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
            idle.push_back(fd);
        }
    }
    // The server must still run a second later; if it ended, its error output goes into the
    // failure message.
    EXPECT_FALSE(server->waitForFinished(1000)) << server->readAllStandardError().constData();
    EXPECT_EQ(server->state(), QProcess::Running);

    bool answered = false;
    // Up to 100 tries 100 ms apart; a refused login still counts, since only an answer is needed.
    for (int attempt = 0; attempt < 100 && !answered; ++attempt) {
        TestClient client;
        answered = client.connectTo(port)
            && client.login(TestClient::loginRecord(QStringLiteral("nobody"), QStringLiteral("x")));
        if (!answered)
            QThread::msleep(100);
    }
    EXPECT_TRUE(answered);
    // The log must show at least one refused connection from these addresses.
    EXPECT_TRUE(waitForLog(QStringLiteral("Refused a connection from 127.0.0.")));
    for (const int fd : idle)
        ::close(fd);
    ::kill(pid_t(server->processId()), SIGTERM);
    EXPECT_TRUE(server->waitForFinished(kWait));
}

} // namespace
