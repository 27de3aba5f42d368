#include "serverfixture.h"

#include "loopbackport.h"
#include "texts.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

namespace {

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        port = freeLoopbackPort();
        QFile ini(folder.filePath(QStringLiteral("Server.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[DATABASE SERVER]\r\nDBType=4\r\n[SQLite]\r\nFileName=Tarnly.db\r\n"
                                 "[ServerInfo]\r\nServerPort=%1\r\n[UserInfo]\r\nFtpPort=%2\r\n[Tuning]\r\nListPauseMs=0\r\nNamePauseMs=0\r\n")
                      .arg(port)
                      .arg(freeLoopbackPort())
                      .toUtf8());
    }

    std::unique_ptr<QProcess> launch()
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), lockFolder.path()); // the instance lock lives here
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(TARNLY_SERVER_PROGRAM), {QStringLiteral("--dir"), folder.path(), QStringLiteral("--headless")});
        EXPECT_TRUE(process->waitForStarted(kWait));
        return process;
    }

    bool waitForLog(const QString &text)
    {
        QFile file(folder.filePath(QStringLiteral("Logs/") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log")));
        for (int i = 0; i < 300; ++i) {
            if (file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()).contains(text))
                return true;
            file.close();
            QThread::msleep(50);
        }
        return false;
    }

    QTemporaryDir folder;
    QTemporaryDir lockFolder;
    quint16 port = 0;
};

TEST_F(ProgramTest, SecondCopyEndsSilentlyAndTermStopsCleanly)
{
    const int base = texts::systemLanguageBase();
    auto first = launch();
    ASSERT_TRUE(waitForLog(texts::text(base, 319) + QString::number(port) + u')'));
    TestClient client;
    ASSERT_TRUE(client.connectTo(port));

    auto second = launch();
    ASSERT_TRUE(second->waitForFinished(kWait));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(second->readAll().isEmpty());

    ::kill(pid_t(first->processId()), SIGTERM);
    ASSERT_TRUE(first->waitForFinished(kWait));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_TRUE(waitForLog(QStringLiteral("] ") + texts::text(base, 324) + QStringLiteral("\r\n")));
    EXPECT_TRUE(client.waitForClose(kWait));
    // Headless: the log lines went to standard error too.
    EXPECT_TRUE(QString::fromUtf8(first->readAllStandardError()).contains(texts::text(base, 324)));
}

} // namespace
