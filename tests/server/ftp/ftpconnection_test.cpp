// Logging in, session limits and the server's own start and stop.
#include "ftpstorefixture.h"

#include <QProcess>

namespace {

TEST_F(FtpStoreTest, OnlyTheConfiguredAccountLogsIn)
{
    // Each case is a user:password pair for curl -u; the upper-case variants show that both name
    // and password are compared with case, and neither anonymous nor ftp is let in.
    const struct {
        const char *credentials;
        bool accepted;
    } cases[] = {
        {"gowl:quelpa", true},  {"gowl:wrong", false},      {"GOWL:quelpa", false},
        {"gowl:QUELPA", false}, {"anonymous:guest", false}, {"ftp:", false},
    };
    for (const auto &c : cases) {
        // Passing -u keeps the curl helper from adding the fixture's own account, so only the
        // case's credentials are sent.
        const ClientRun result = curl({QStringLiteral("-u"), QString::fromLatin1(c.credentials), url("/")});
        EXPECT_EQ(result.exitCode == 0, c.accepted) << c.credentials << ": " << result.errors.constData();
    }
    // curl without an account tries the anonymous login.
    EXPECT_NE(run(QStringLiteral(CURL_PROGRAM), {QStringLiteral("-sS"), url("/")}).exitCode, 0);
}

TEST_F(FtpStoreTest, RepeatedFailedLoginsCloseTheSession)
{
    // Three wrong passwords on one control connection each get 530; after that the server closes
    // the session, so the NOOP ends in a 421 or a broken connection instead of printing still
    // open.
    const ClientRun result = python(R"(
ftp = connect()
for attempt in range(3):
    try:
        ftp.login('gowl', 'guess%d' % attempt)
    except ftplib.error_perm as e:
        print('refused', e)
try:
    ftp.sendcmd('NOOP')
    print('still open')
except (ftplib.error_temp, EOFError, OSError) as e:
    print('closed', e)
)");
    EXPECT_EQ(result.output.count("refused 530"), 3) << result.output.constData() << result.errors.constData();
    EXPECT_TRUE(result.output.contains("closed 421")) << result.output.constData();
    EXPECT_TRUE(logLines().join('\n').contains(QStringLiteral("failed logins")));
}

TEST_F(FtpStoreTest, SessionsPastTheCapAreAnswered421)
{
    // With two sessions open, a third connection gets a 421 greeting, which ftplib's connect
    // raises as error_temp before any login.
    FtpLimits limits;
    limits.maxConnections = 2;
    restartWith(limits);
    // After the first session quits, its place may take a moment to come free, so the script
    // retries up to 100 times at 0.1 s, about ten seconds.
    const ClientRun result = python(R"(
import time
first, second = login(), login()
try:
    connect()
    print('third admitted')
except ftplib.error_temp as e:
    print('third', e)
first.quit()
for attempt in range(100):
    try:
        connect().login(os.environ['FTP_USER'], os.environ['FTP_PASSWORD'])
        print('admitted after a quit')
        break
    except ftplib.error_temp:
        time.sleep(0.1)
)");
    EXPECT_TRUE(result.output.contains("third 421")) << result.output.constData() << result.errors.constData();
    EXPECT_TRUE(result.output.contains("admitted after a quit")) << result.output.constData();
    EXPECT_TRUE(logLines().join('\n').contains(QStringLiteral("refused a session")));
}

TEST_F(FtpStoreTest, LongAndGarbageLinesAreAnsweredThenTheSessionCloses)
{
    // A raw socket lets each reply be read as a line: a 5000-byte line, then control bytes, then
    // eight more unknown commands in one send, after which the server sends 421 and closes.
    const ClientRun result = python(R"(
s = socket.create_connection((HOST, PORT), timeout=60)
replies = s.makefile('rb')
replies.readline()
s.sendall(b'A' * 5000 + b'\r\n')
print(replies.readline().decode().strip())
s.sendall(b'\x01\x02 garbage\r\n')
print(replies.readline().decode().strip())
s.sendall(b'NOTACOMMAND\r\n' + b'#?!\r\n' * 7)
print(replies.read().decode())
)");
    EXPECT_TRUE(result.output.startsWith("500 Command line too long.\n"))
        << result.output.constData() << result.errors.constData();
    EXPECT_TRUE(result.output.contains("\n500 Syntax error")) << result.output.constData();
    // read() above only returns because the server closed the connection.
    EXPECT_TRUE(result.output.contains("421 Too many bad commands")) << result.output.constData();
    EXPECT_TRUE(logLines().join('\n').contains(QStringLiteral("too many bad commands")));
}

TEST_F(FtpStoreTest, IdleSessionsAreClosed)
{
    FtpLimits limits;
    // With a 300 ms idle limit, the greeting is followed by the 421 and the close, which is what
    // lets read() return.
    limits.idleTimeoutMs = 300;
    restartWith(limits);
    // Only the greeting is read, so a slow machine cannot make the client miss its turn.
    const ClientRun result = python(R"(
ftp = connect()
print(ftp.sock.makefile('rb').read().decode())
)");
    EXPECT_TRUE(result.output.startsWith("421 Idle time-out"))
        << result.output.constData() << result.errors.constData();
}

TEST_F(FtpStoreTest, SessionsThatDoNotLogInAreClosedWhateverTheySend)
{
    FtpLimits limits;
    // A 300 ms login limit must close a session that only sends NOOP; the loop allows up to 200
    // tries at 50 ms. The logged-in session then waits 0.5 s, past 300 ms, and its NOOP must still
    // answer 200.
    limits.loginTimeoutMs = 300;
    restartWith(limits);
    const ClientRun result = python(R"(
import time
ftp = connect()
for attempt in range(200):
    try:
        ftp.sendcmd('NOOP')
    except ftplib.error_temp as e:
        print(e)
        break
    time.sleep(0.05)
# A session that has logged in only has the idle time-out.
ftp = login()
time.sleep(0.5)
print(ftp.sendcmd('NOOP'))
)");
    EXPECT_EQ(result.output, QByteArray("421 Login time-out, closing control connection.\n200 NOOP ok.\n"))
        << result.errors.constData();
}

TEST_F(FtpStoreTest, OneAddressCannotTakeEveryPlace)
{
    FtpLimits limits;
    limits.maxConnectionsPerAddress = 2;
    restartWith(limits);
    const ClientRun result = python(R"(
held = [connect(), connect()]
try:
    connect()
    print('third admitted')
except ftplib.error_temp as e:
    print(e)
other = ftplib.FTP()
other.connect(HOST, PORT, timeout=60, source_address=('127.0.0.2', 0))
print(other.login(os.environ['FTP_USER'], os.environ['FTP_PASSWORD']))
)");
    EXPECT_EQ(result.output,
              QByteArray("421 Too many connections from your address, try again later.\n230 Logged in.\n"))
        << result.errors.constData();
    EXPECT_TRUE(logLines().join('\n').contains(QStringLiteral("connections already open from this address")));
}

TEST_F(FtpStoreTest, FailedLoginsAreLoggedSparinglyAndLockNobodyOut)
{
    const ClientRun result = python(R"(
for session in range(2):
    ftp = connect()
    for attempt in range(3):
        try:
            ftp.login('gowl', 'guess%d' % attempt)
        except ftplib.all_errors:
            pass
# Slowed down, but the right password still gets in from the guessing address and from another.
print(login().sendcmd('NOOP'))
other = ftplib.FTP()
other.connect(HOST, PORT, timeout=60, source_address=('127.0.0.2', 0))
print(other.login(os.environ['FTP_USER'], os.environ['FTP_PASSWORD']))
)");
    EXPECT_EQ(result.output, QByteArray("200 NOOP ok.\n230 Logged in.\n")) << result.errors.constData();
    const QStringList failures = logLines().filter(QStringLiteral("failed login"));
    EXPECT_FALSE(failures.isEmpty());
    EXPECT_LT(failures.size(), 6) << failures.join('\n').toStdString();
    EXPECT_TRUE(failures.join('\n').contains(QStringLiteral("127.0.0.1")));
}

TEST_F(FtpStoreTest, StartOnABusyPortFailsWithTheSystemText)
{
    // A second instance asked for the port the first one holds must return false, fill in the
    // error text and stay stopped.
    TFTPServer second;
    QString error;
    EXPECT_FALSE(
        second.start(m_server.port(), filesFolder(), QStringLiteral("gowl"), QStringLiteral("quelpa"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(second.isRunning());
    // The store that holds the port keeps serving.
    EXPECT_EQ(curl({url("/")}).exitCode, 0);
}

TEST_F(FtpStoreTest, StopClosesOpenSessions)
{
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FTP_PORT"), QString::number(m_server.port()));
    client.setProcessEnvironment(environment);
    // The client prints in only once logged in, so waitForReadyRead marks the moment the session
    // is open; recv returning empty bytes then means the server closed it.
    client.start(QStringLiteral(PYTHON_PROGRAM), {QStringLiteral("-c"), QStringLiteral(R"(
import ftplib
ftp = ftplib.FTP()
ftp.connect('127.0.0.1', int(__import__('os').environ['FTP_PORT']), timeout=60)
ftp.login('gowl', 'quelpa')
print('in', flush=True)
print('closed' if ftp.sock.recv(100) == b'' else 'data')
)")});
    ASSERT_TRUE(client.waitForReadyRead(60000)) << client.readAllStandardError().constData();
    // If stop left the session open, recv would wait out the client's 60 s timeout and the script
    // would end without printing closed.
    m_server.stop();
    EXPECT_FALSE(m_server.isRunning());
    ASSERT_TRUE(client.waitForFinished(60000));
    EXPECT_TRUE(client.readAllStandardOutput().contains("closed"));
}

} // namespace
