/*
 * Tests the PostgreSQL TLS settings. pgtls::connectOptions turns an sslmode and a root certificate
 * path into extra connection options, or into an error for anything it refuses. The end-to-end
 * case builds a private cluster and creates keys and certificates with the openssl command. It
 * shows that requiring TLS fails while the cluster has none, then enables TLS and tries each mode
 * with the right, a foreign and a missing authority. It is skipped when no private cluster can be
 * made.
 */
#include "pgtls.h"
#include "privatepgcluster.h"
#include "serverdatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PostgreSqlTlsOptions, CarriesOnlyKnownModesAndQuotedFiles)
{
    // Empty mode and file give no options, and each option begins with ';'. The file goes in
    // single quotes with quote and backslash escaped, so /o'k\x.pem becomes '/o\'k\\x.pem'. An
    // unknown mode, or a value that tries to add another key such as host=, is refused.
    const struct {
        const char *mode;
        const char *file;
        const char *options; // nullptr: refused
    } cases[] = {
        {"", "", ""},
        {"verify-full", "/etc/ssl/site ca.pem", ";sslmode=verify-full;sslrootcert='/etc/ssl/site ca.pem'"},
        {"require", "", ";sslmode=require"},
        {"", "/o'k\\x.pem", ";sslrootcert='/o\\'k\\\\x.pem'"},
        {"bogus", "", nullptr},
        {"require host=elsewhere", "", nullptr},
        {"verify-ca", "/ca.pem;host=elsewhere", nullptr},
    };
    for (const auto &c : cases) {
        QString error;
        const QString options = pgtls::connectOptions(QString::fromUtf8(c.mode), QString::fromUtf8(c.file), &error);
        if (c.options) {
            EXPECT_TRUE(error.isEmpty()) << c.mode << ' ' << c.file;
            EXPECT_EQ(options, QString::fromUtf8(c.options)) << c.mode << ' ' << c.file;
        } else {
            EXPECT_FALSE(error.isEmpty()) << c.mode << ' ' << c.file;
        }
    }
}

bool openssl(const QString &folder, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    // Merging the channels puts openssl's error text into the same output that is printed when a
    // step fails.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // Waits up to 60 seconds. A timeout, a crash or a nonzero exit code all count as failure.
    const bool ok =
        process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    EXPECT_TRUE(ok) << process.readAll().constData();
    return ok;
}

// A certificate authority of the test's own and a certificate it signs for 127.0.0.1; a second
// authority that signs nothing of the server's.
bool makeCertificates(const QString &folder)
{
    const QStringList newKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    QFile extensions(QDir(folder).filePath(QStringLiteral("server.ext")));
    // The IP subjectAltName lets verify-full match the server certificate when connecting to
    // 127.0.0.1.
    if (!extensions.open(QIODevice::WriteOnly) || extensions.write("subjectAltName=IP:127.0.0.1\n") <= 0)
        return false;
    extensions.close();
    // Each authority is a self-signed certificate, valid for two days, with an unencrypted key
    // (-nodes). Only ca signs the server certificate below.
    for (const QString &ca : {QStringLiteral("ca"), QStringLiteral("other-ca")}) {
        if (!openssl(folder,
                     QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + newKey
                         + QStringList{QStringLiteral("-keyout"), ca + QStringLiteral(".key"), QStringLiteral("-out"),
                                       ca + QStringLiteral(".crt"), QStringLiteral("-subj"),
                                       QStringLiteral("/CN=") + ca, QStringLiteral("-days"), QStringLiteral("2")}))
            return false;
    }
    return openssl(folder,
                   QStringList{QStringLiteral("req")} + newKey
                       + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                                     QStringLiteral("server.csr"), QStringLiteral("-subj"),
                                     QStringLiteral("/CN=127.0.0.1")})
        && openssl(folder,
                   {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                    QStringLiteral("-CA"), QStringLiteral("ca.crt"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.crt"),
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                    QStringLiteral("server.ext")});
}

// The connection through the server's own configuration; true when it opened over TLS.
bool opensOverTls(const TServerConfig &config, QString *error)
{
    ServerDatabase database(config);
    bool tls = false;
    // Runs over the server's configured connection. pg_stat_ssl reports whether this session's own
    // backend uses TLS.
    const DbResult result = database.runMain([&](DbContext &db) {
        QSqlQuery query = db.exec(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"));
        tls = query.next() && query.value(0).toBool();
    });
    *error = result.error;
    // Both must hold, so a connection that opened without TLS also gives false.
    return result && tls;
}

TEST(PostgreSqlTls, RefusedWithoutTheRightAuthorityAcceptedWithIt)
{
    QString reason;
    const auto cluster = PrivatePgCluster::create(&reason);
    if (!cluster)
        GTEST_SKIP() << reason.toStdString();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid() && makeCertificates(folder.path()));
    TServerConfig config = cluster->config(folder.path());
    config.postgreSql.SSLMode = QStringLiteral("require");
    QString error;
    // Checked before enableTls, while the cluster still has no certificate.
    EXPECT_FALSE(opensOverTls(config, &error)) << "a server without TLS is refused when TLS is required";

    ASSERT_TRUE(cluster->enableTls(folder.filePath(QStringLiteral("server.crt")),
                                   folder.filePath(QStringLiteral("server.key"))));
    // verify-ca and verify-full open only with the authority that signed the server certificate.
    // Require with no authority file opens as well.
    const struct {
        const char *mode;
        const char *authority;
        bool opens;
    } cases[] = {
        {"verify-full", "ca.crt", true},        {"verify-ca", "ca.crt", true},
        {"verify-full", "other-ca.crt", false}, {"verify-ca", "other-ca.crt", false},
        {"verify-full", "missing.crt", false},  {"require", "", true},
    };
    for (const auto &c : cases) {
        config.postgreSql.SSLMode = QString::fromUtf8(c.mode);
        // Relative to the server's folder, as in Server.ini.
        config.postgreSql.SSLRootCert = QString::fromUtf8(c.authority);
        // error keeps the last failure text and is printed only when the expectation fails.
        EXPECT_EQ(opensOverTls(config, &error), c.opens) << c.mode << ' ' << c.authority << ": " << error.toStdString();
    }
}

} // namespace
