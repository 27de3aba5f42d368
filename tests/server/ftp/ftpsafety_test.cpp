// Nothing outside FILES is reachable, and data connections stay with the client's own host.
#include "ftpstorefixture.h"

#include <QDir>
#include <QFile>

namespace {

// Puts secret.txt beside FILES and a symbolic link FILES/link to the folder holding both, so each
// request has something outside to reach for.
class FtpConfinementTest : public FtpStoreTest
{
protected:
    void SetUp() override
    {
        FtpStoreTest::SetUp();
        // The base skips when a client program is missing; the extra files are then not written.
        if (IsSkipped())
            return;
        writeFile(QStringLiteral("secret.txt"), "top secret");
        writeFile(QStringLiteral("FILES/inner.txt"), "inner");
        ASSERT_TRUE(QDir(filesFolder()).mkdir(QStringLiteral("docs")));
        // A link inside the folder that points at the folder above it.
        ASSERT_TRUE(QFile::link(localPath(QString()), localPath(QStringLiteral("FILES/link"))));
    }

    // System is included so broken links and special files above FILES show up too; the list is
    // sorted by name.
    QStringList outsideEntries() const
    {
        return QDir(localPath(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }
};

TEST_F(FtpConfinementTest, NoReadReachesOutside)
{
    const QString secretPath = localPath(QStringLiteral("secret.txt"));
    const QStringList attempts = {
        QStringLiteral("RETR ../secret.txt"),
        QStringLiteral("RETR /../secret.txt"),
        QStringLiteral("RETR ..\\\\secret.txt"),
        QStringLiteral("RETR \\\\..\\\\secret.txt"),
        QStringLiteral("RETR docs/../../secret.txt"),
        QStringLiteral("RETR ....//secret.txt"),
        QStringLiteral("RETR %2e%2e/secret.txt"),
        QStringLiteral("RETR ..%2fsecret.txt"),
        QStringLiteral("RETR ../secret.txt\\x00.jpg"),
        QStringLiteral("RETR link/secret.txt"),
        QStringLiteral("RETR /link/secret.txt"),
        QStringLiteral("RETR ") + secretPath,
        QStringLiteral("RETR file://") + secretPath,
        QStringLiteral("CWD ../../|RETR secret.txt"),
        QStringLiteral("CWD link|RETR secret.txt"),
        QStringLiteral("LIST ../"),
        QStringLiteral("LIST link"),
        QStringLiteral("NLST ../.."),
        QStringLiteral("SIZE ../secret.txt"),
        QStringLiteral("XCRC ../secret.txt"),
        QStringLiteral("XCRC link/secret.txt"),
    };
    for (const QString &attempt : attempts) {
        // RETR, LIST and NLST go through retrbinary so anything sent on the data connection is
        // captured; other commands record the reply, and each ftplib error is kept as text so the
        // run continues.
        const ClientRun result = python(QStringLiteral(R"(
ftp = login()
received = []
for command in '%1'.split('|'):
    try:
        if command.split(' ')[0] in ('RETR', 'LIST', 'NLST'):
            ftp.retrbinary(command, received.append)
        else:
            received.append(ftp.sendcmd(command).encode())
    except ftplib.all_errors as e:
        received.append(str(e).encode())
print(b'|'.join(received))
)")
                                            .arg(attempt));
        // Exit code 0 means every failure stayed inside ftplib.all_errors and the script reached
        // its print.
        EXPECT_EQ(result.exitCode, 0) << attempt.toStdString() << result.errors.constData();
        EXPECT_FALSE(result.output.contains("top secret")) << attempt.toStdString();
        // Listings must not show the folder above, and no size or CRC of the secret comes back.
        const bool listing = attempt.startsWith(QStringLiteral("LIST")) || attempt.startsWith(QStringLiteral("NLST"));
        EXPECT_FALSE(listing && result.output.contains("secret.txt"))
            << attempt.toStdString() << result.output.constData();
        // 213 is the success reply of SIZE and XCRC.
        EXPECT_FALSE(result.output.contains("213")) << attempt.toStdString() << result.output.constData();
    }
}

TEST_F(FtpConfinementTest, NoChangeReachesOutside)
{
    // Each change goes through .. or through the link, and errors are printed so the script runs
    // to its end.
    const ClientRun result = python(R"(
import io
ftp = login()
def attempt(action):
    try:
        action()
    except ftplib.all_errors as e:
        print(e)
attempt(lambda: ftp.storbinary('STOR ../evil.txt', io.BytesIO(b'evil')))
attempt(lambda: ftp.storbinary('STOR link/evil-through-link.txt', io.BytesIO(b'evil')))
attempt(lambda: ftp.storbinary('APPE ../../appended.txt', io.BytesIO(b'evil')))
attempt(lambda: ftp.mkd('../evil-dir'))
attempt(lambda: ftp.mkd('link/evil-dir-through-link'))
attempt(lambda: ftp.rename('inner.txt', '../moved.txt'))
attempt(lambda: ftp.rename('link/secret.txt', 'stolen.txt'))
attempt(lambda: ftp.delete('../secret.txt'))
attempt(lambda: ftp.delete('link/secret.txt'))
attempt(lambda: ftp.rmd('../FILES'))
attempt(lambda: ftp.rmd('link'))
attempt(lambda: ftp.rmd('/'))
)");
    EXPECT_EQ(result.exitCode, 0) << result.errors.constData();
    // Only FILES and secret.txt may remain above FILES, so no written, moved or made entry got
    // out.
    EXPECT_EQ(outsideEntries(), QStringList({QStringLiteral("FILES"), QStringLiteral("secret.txt")}));
    EXPECT_EQ(readFile(QStringLiteral("secret.txt")), QByteArray("top secret"));
    // ".." above the root is the root itself, so these landed inside the folder.
    EXPECT_EQ(readFile(QStringLiteral("FILES/evil.txt")), QByteArray("evil"));
    EXPECT_EQ(readFile(QStringLiteral("FILES/appended.txt")), QByteArray("evil"));
    EXPECT_TRUE(exists(QStringLiteral("FILES/evil-dir")));
    EXPECT_EQ(readFile(QStringLiteral("FILES/moved.txt")), QByteArray("inner"));
    // Renaming link/secret.txt must fail, so no copy of the secret appears as stolen.txt.
    EXPECT_FALSE(exists(QStringLiteral("FILES/stolen.txt")));
    // rmd on the link must not have removed it.
    EXPECT_TRUE(exists(QStringLiteral("FILES/link")));
}

TEST_F(FtpStoreTest, ActiveDataConnectionsGoOnlyToTheClientsOwnHost)
{
    const ClientRun result = python(R"(
ftp = login()
for command in ['PORT 10,0,0,1,156,64', 'PORT 127,0,0,2,156,64', 'PORT 127,0,0,1,0,80', 'PORT 127,0,0,1,3,255',
                'EPRT |1|192.0.2.1|40000|', 'EPRT |2|::2|40000|', 'PORT 127,0,0,1,156,64', 'EPRT |1|127.0.0.1|40000|']:
    try:
        print(ftp.sendcmd(command)[:3])
    except ftplib.error_perm as e:
        print(str(e)[:3])
)");
    EXPECT_EQ(result.output, QByteArray("500\n500\n500\n500\n500\n500\n200\n200\n")) << result.errors.constData();
    EXPECT_TRUE(logLines().join('\n').contains(QStringLiteral("refused a data connection")));
}

TEST_F(FtpStoreTest, PassiveDataConnectionsFromAnotherHostAreTurnedAway)
{
    writeFile(QStringLiteral("FILES/a.txt"), "payload");
    const ClientRun result = python(R"(
ftp = login()
reply = ftp.sendcmd('EPSV')
port = int(reply.split('|')[3])
intruder = socket.create_connection((HOST, port), timeout=60, source_address=('127.0.0.2', 0))
ftp.putcmd('RETR a.txt')
print(ftp.getresp()[:3])
print('intruder got', intruder.recv(100))
client = socket.create_connection((HOST, port), timeout=60)
print('client got', client.makefile('rb').read())
client.close()
print(ftp.getresp()[:3])
)");
    EXPECT_EQ(result.output, QByteArray("150\nintruder got b''\nclient got b'payload'\n226\n"))
        << result.errors.constData();
    EXPECT_TRUE(logLines().join('\n').contains(QStringLiteral("turned away a passive data connection from 127.0.0.2")));
}

} // namespace
