/*
 * Builds a throwaway PostgreSQL cluster in a uniquely named folder. It checks for root, a postgres
 * account and TARNLY_PG_BIN, writes a random superuser password to a file, hands the folders to
 * postgres, runs initdb and then starts the server with pg_ctl on a free loopback port. Every
 * initdb and pg_ctl call goes through runAsPostgres, which runs runuser on a short-lived thread.
 * start appends any TLS options that enableTls stored, so enableTls restarts the cluster for them
 * to take effect. The destructor stops a running cluster and deletes the folder.
 */
#include "privatepgcluster.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>

#include <pwd.h>
#include <thread>
#include <unistd.h>

namespace {

int freeLoopbackPort()
{
    // Port 0 lets the system pick a free port. The probe closes on return, leaving only the number
    // for the cluster to bind.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool chownPath(const QString &path, uid_t uid, gid_t gid)
{
    // False on any chown error. create ignores the result, while enableTls checks it.
    return ::chown(QFile::encodeName(path).constData(), uid, gid) == 0;
}

bool runAsPostgresUser(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Runs "runuser -u postgres -- program arguments…", because initdb and pg_ctl must run as the
    // account that owns the cluster rather than as root.
    process.start(QStringLiteral("runuser"),
                  QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program}
                      + arguments);
    // Waits two minutes at most. On timeout the child is killed and reaped before failure is
    // reported.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // Channels are merged, so the warning carries both the standard output and the error
        // output of the failed tool.
        qWarning("%s failed: %s", qPrintable(program), process.readAll().constData());
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<PrivatePgCluster> PrivatePgCluster::create(QString *skipReason)
{
    const QString bin = QString::fromLocal8Bit(qgetenv("TARNLY_PG_BIN"));
    const passwd *postgres = ::getpwnam("postgres");
    // All three are required: runuser works only from root, and the cluster files belong to the
    // postgres account.
    if (bin.isEmpty() || ::geteuid() != 0 || !postgres) {
        *skipReason = QStringLiteral("a private PostgreSQL cluster needs root, the postgres user and "
                                     "TARNLY_PG_BIN (scripts/test.sh provides them)");
        return nullptr;
    }
    const QString base = qEnvironmentVariableIsEmpty("TARNLY_TEST_TMP")
        ? QDir::tempPath()
        : QString::fromLocal8Bit(qgetenv("TARNLY_TEST_TMP"));
    std::unique_ptr<PrivatePgCluster> cluster(new PrivatePgCluster);
    cluster->m_bin = bin;
    // The pid plus a random number keeps parallel test processes, and several clusters in one
    // process, apart.
    cluster->m_root = QDir(base).filePath(
        QStringLiteral("pg-private-%1-%2").arg(::getpid()).arg(QRandomGenerator::global()->generate()));
    // A 64-bit random value written in base 36: up to 13 digits and lowercase letters.
    cluster->m_password = QString::number(QRandomGenerator::global()->generate64(), 36);
    cluster->m_port = freeLoopbackPort();

    const QString &root = cluster->m_root;
    QFile passwordFile(root + QStringLiteral("/password"));
    if (!QDir().mkpath(root + QStringLiteral("/socket")) || !passwordFile.open(QIODevice::WriteOnly)) {
        *skipReason = QStringLiteral("cannot prepare ") + root;
        return nullptr;
    }
    passwordFile.write(cluster->m_password.toUtf8());
    passwordFile.close();
    // initdb runs as postgres, so it must be able to read the password file and create the data
    // folder under root. The server puts its Unix socket in the socket folder.
    for (const QString &path : {root, root + QStringLiteral("/socket"), passwordFile.fileName()})
        chownPath(path, postgres->pw_uid, postgres->pw_gid);

    // Local socket connections are trusted, while TCP connections need the password from the file.
    // initdb creates the data folder itself.
    if (!cluster->runAsPostgres(bin + QStringLiteral("/initdb"),
                                {QStringLiteral("-D"), root + QStringLiteral("/data"), QStringLiteral("-U"),
                                 QStringLiteral("postgres"), QStringLiteral("--auth-local=trust"),
                                 QStringLiteral("--auth-host=scram-sha-256"),
                                 QStringLiteral("--pwfile=") + passwordFile.fileName()})
        || !cluster->start()) {
        *skipReason = QStringLiteral("cannot create a private PostgreSQL cluster in ") + root;
        return nullptr;
    }
    return cluster;
}

PrivatePgCluster::~PrivatePgCluster()
{
    if (m_running)
        stop();
    // Runs even when stop fails, removing the data, log, password and socket files.
    QDir(m_root).removeRecursively();
}

bool PrivatePgCluster::runAsPostgres(const QString &program, const QStringList &arguments) const
{
    // On a thread of its own that ends here: Qt runs a new child in the starting thread's memory
    // until it executes the program, which ThreadSanitizer cannot follow; it then misses every
    // later lock of that thread and reports races in the database threads the test starts next.
    bool ok = false;
    // join before returning, so the references captured for ok, program and arguments stay valid
    // while the thread uses them.
    std::thread runner([&] { ok = runAsPostgresUser(program, arguments); });
    runner.join();
    return ok;
}

bool PrivatePgCluster::start()
{
    // fsync=off gives up durability for speed on a cluster that is thrown away anyway.
    // m_tlsOptions begins with a space, so it can be appended directly.
    const QString options =
        QStringLiteral("-c listen_addresses=127.0.0.1 -c port=%1 -c unix_socket_directories=%2 -c fsync=off")
            .arg(m_port)
            .arg(m_root + QStringLiteral("/socket"))
        + m_tlsOptions;
    // -w makes pg_ctl wait until the server accepts connections, so a true result means the
    // cluster is usable. Server output goes to root/log.
    m_running = runAsPostgres(m_bin + QStringLiteral("/pg_ctl"),
                              {QStringLiteral("-D"), m_root + QStringLiteral("/data"), QStringLiteral("-w"),
                               QStringLiteral("-l"), m_root + QStringLiteral("/log"), QStringLiteral("-o"), options,
                               QStringLiteral("start")});
    return m_running;
}

bool PrivatePgCluster::stop()
{
    const bool stopped = runAsPostgres(m_bin + QStringLiteral("/pg_ctl"),
                                       {QStringLiteral("-D"), m_root + QStringLiteral("/data"), QStringLiteral("-w"),
                                        QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")});
    // A failed stop leaves m_running as it was, so the destructor tries again.
    m_running = m_running && !stopped;
    return stopped;
}

bool PrivatePgCluster::enableTls(const QString &certificateFile, const QString &keyFile)
{
    const passwd *postgres = ::getpwnam("postgres");
    const QString certificate = m_root + QStringLiteral("/server.crt");
    const QString key = m_root + QStringLiteral("/server.key");
    // Old copies are removed first, since QFile::copy does not replace an existing file.
    QFile::remove(certificate);
    QFile::remove(key);
    // The server refuses a key that others may read.
    if (!postgres || !QFile::copy(certificateFile, certificate) || !QFile::copy(keyFile, key)
        || !QFile::setPermissions(key, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || !chownPath(certificate, postgres->pw_uid, postgres->pw_gid)
        || !chownPath(key, postgres->pw_uid, postgres->pw_gid))
        return false;
    m_tlsOptions = QStringLiteral(" -c ssl=on -c ssl_cert_file=%1 -c ssl_key_file=%2").arg(certificate, key);
    // A running cluster is stopped first, and start then passes the new ssl options. If stop
    // fails, nothing is started and false is returned.
    return (!m_running || stop()) && start();
}

TServerConfig PrivatePgCluster::config(const QString &serverFolder) const
{
    TServerConfig config;
    config.folder = serverFolder;
    config.DBType = int(DbEngine::PostgreSQL);
    config.postgreSql.Host = QStringLiteral("127.0.0.1");
    config.postgreSql.Port = m_port;
    config.postgreSql.DataBase = QStringLiteral("postgres");
    config.postgreSql.UserName = QStringLiteral("postgres");
    // Connects as the superuser with the generated password, which initdb's scram-sha-256 host
    // rule requires over TCP.
    config.postgreSql.PassWord = m_password;
    return config;
}
