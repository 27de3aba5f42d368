/*
 * Implements FtpStoreTest: each test gets a temporary folder with FILES in it, a TFTPServer on a
 * port the system picks with the fixture's account, and helpers that run curl, lftp or python
 * against it as child processes. The server's log sink appends to m_log under m_logMutex, since it
 * may be called from connection threads while logLines copies the list from the test. Every client
 * starts through run, which points it at the server through FTP_PORT, FTP_USER and FTP_PASSWORD.
 */
#include "ftpstorefixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

namespace {

// Two minutes, applied separately to starting and to finishing each client process.
constexpr int clientTimeoutMs = 120000;

// Put in front of every python script: connect opens a control connection without logging in, and
// login also logs in with the account from the environment.
const char *pythonPrelude = R"(
import ftplib, os, socket, sys, zlib
HOST = '127.0.0.1'
PORT = int(os.environ['FTP_PORT'])
def connect():
    ftp = ftplib.FTP()
    ftp.connect(HOST, PORT, timeout=60)
    return ftp
def login():
    ftp = connect()
    ftp.login(os.environ['FTP_USER'], os.environ['FTP_PASSWORD'])
    return ftp
)";

// The clients the tests drive; the test command installs them from Debian.
const char *const clientPrograms[] = {CURL_PROGRAM, LFTP_PROGRAM, PYTHON_PROGRAM};

} // namespace

void FtpStoreTest::SetUp()
{
    // A missing client skips the test before the folder is checked or the server started.
    for (const char *program : clientPrograms) {
        if (!QFileInfo(QString::fromLocal8Bit(program)).isExecutable())
            GTEST_SKIP() << "FTP client missing: " << program;
    }
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("FILES")));
    start(FtpLimits{});
}

void FtpStoreTest::TearDown()
{
    m_server.stop();
}

void FtpStoreTest::start(const FtpLimits &limits)
{
    m_server.setLimits(limits);
    // Each start installs the sink again, and m_log is not cleared, so lines from every server run
    // within one test end up in the same list.
    m_server.setLogSink([this](const QString &line) {
        const std::lock_guard lock(m_logMutex);
        m_log.append(line);
    });
    QString error;
    // Port 0 lets the system choose; url, run and lftp read the real one back through
    // m_server.port().
    ASSERT_TRUE(m_server.start(0, filesFolder(), QString::fromLatin1(userName), QString::fromLatin1(password), &error))
        << error.toStdString();
}

void FtpStoreTest::restartWith(const FtpLimits &limits)
{
    m_server.stop();
    start(limits);
}

QString FtpStoreTest::url(const QString &path) const
{
    // The path is placed straight after the port, so it should begin with /.
    return QStringLiteral("ftp://127.0.0.1:%1%2").arg(m_server.port()).arg(path);
}

void FtpStoreTest::writeFile(const QString &relativePath, const QByteArray &bytes) const
{
    QFile file(localPath(relativePath));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray FtpStoreTest::readFile(const QString &relativePath) const
{
    QFile file(localPath(relativePath));
    // A missing or unreadable file reads as empty, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool FtpStoreTest::exists(const QString &relativePath) const
{
    return QFileInfo::exists(localPath(relativePath));
}

QStringList FtpStoreTest::logLines()
{
    const std::lock_guard lock(m_logMutex);
    return m_log;
}

QByteArray FtpStoreTest::randomBytes(qsizetype size)
{
    // The size is rounded up to whole 32-bit words, so 5 bytes take 2 words, and only the first
    // size bytes are copied out.
    QList<quint32> words((size + 3) / 4);
    QRandomGenerator::global()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char *>(words.constData()), size);
}

ClientRun FtpStoreTest::run(const QString &program, const QStringList &arguments, const QByteArray &input) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FTP_PORT"), QString::number(m_server.port()));
    environment.insert(QStringLiteral("FTP_USER"), QString::fromLatin1(userName));
    environment.insert(QStringLiteral("FTP_PASSWORD"), QString::fromLatin1(password));
    // Proxies from the environment must never carry test traffic away from loopback.
    for (const char *proxy : {"ftp_proxy", "FTP_PROXY", "all_proxy", "ALL_PROXY", "http_proxy", "HTTP_PROXY"})
        environment.remove(QString::fromLatin1(proxy));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_dir.path());
    process.start(program, arguments);
    ClientRun result;
    // A program that does not start returns a ClientRun with nothing filled in.
    if (!process.waitForStarted(clientTimeoutMs))
        return result;
    // Closing the write channel lets python, which reads its program from stdin, see the end of
    // it.
    process.write(input);
    process.closeWriteChannel();
    // A client still running after two minutes is killed, the following wait collects it, and a
    // crash or kill reports exit code -1.
    if (!process.waitForFinished(clientTimeoutMs))
        process.kill();
    process.waitForFinished();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}

ClientRun FtpStoreTest::curl(QStringList arguments) const
{
    // -sS hides the progress meter but keeps error text, and --noproxy * bypasses proxies for
    // every host; the fixture account is added only when the caller gave no -u.
    QStringList full{QStringLiteral("-sS"), QStringLiteral("--noproxy"), QStringLiteral("*")};
    if (!arguments.contains(QStringLiteral("-u")))
        full << QStringLiteral("-u")
             << QStringLiteral("%1:%2").arg(QString::fromLatin1(userName), QString::fromLatin1(password));
    return run(QStringLiteral(CURL_PROGRAM), full + arguments);
}

ClientRun FtpStoreTest::lftp(const QString &commands) const
{
    // Plain FTP with no TLS attempt, one retry and a 60 s timeout; fail-exit makes lftp exit
    // nonzero at a failing command, and the appended bye ends the session.
    const QString settings = QStringLiteral("set ftp:ssl-allow no; set net:max-retries 1; set net:timeout 60; "
                                            "set cmd:fail-exit yes; ");
    return run(QStringLiteral(LFTP_PROGRAM),
               {QStringLiteral("-u"),
                QStringLiteral("%1,%2").arg(QString::fromLatin1(userName), QString::fromLatin1(password)),
                QStringLiteral("-p"), QString::number(m_server.port()), QStringLiteral("-e"),
                settings + commands + QStringLiteral("; bye"), QStringLiteral("127.0.0.1")});
}

ClientRun FtpStoreTest::python(const QString &code) const
{
    // The - argument makes python read its program from stdin, which run fills with the prelude
    // followed by the test's code.
    return run(QStringLiteral(PYTHON_PROGRAM), {QStringLiteral("-")}, QByteArray(pythonPrelude) + code.toUtf8());
}
