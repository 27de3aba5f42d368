// The file store behind the services: every login gets store credentials of its own, and real
// FTP clients with them reach only what the user may see.
#include "servicetestbase.h"

#include "records.h"
#include "wiredate.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Output holds stdout and stderr merged, so there is no separate error field.
struct ClientRun {
    int exitCode = -1;
    QByteArray output;
};

class FileStoreTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // There is nothing to prepare when the base set-up left no server.
        if (!server)
            return;
        // An empty program path means that client is not available, and the test is skipped.
        if (QString(CURL_PROGRAM).isEmpty() || QString(LFTP_PROGRAM).isEmpty())
            GTEST_SKIP() << "curl and lftp are needed";
        ASSERT_TRUE(m_local.isValid());
    }

    // Logged in; the store credentials of this login in *answer.
    std::unique_ptr<TestClient> loginWithStore(const QString &code, TCBLoginResult *answer)
    {
        // Keeps every message received during login in loginSteps, like the base login, and fills
        // *answer with the store account.
        auto client = server->login(code, 10000, QDate::currentDate(), answer);
        loginSteps = collect(*client);
        return client;
    }

    QString url(const QString &name = {}) const
    {
        return QStringLiteral("ftp://127.0.0.1:%1/%2").arg(server->ftpPort()).arg(name);
    }

    static QString account(const TCBLoginResult &answer)
    {
        // The "user:password" form that curl's -u takes.
        return answer.UserName.text() + u':' + answer.Password.text();
    }

    ClientRun run(const QString &program, const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
        }
        // A process that was killed after 30 seconds, or that crashed, reports -1 whatever its
        // exit code.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
    }

    ClientRun curl(const TCBLoginResult &answer, QStringList arguments) const
    {
        // The prepends run in reverse, giving "--noproxy * -sS -u user:password" before the
        // caller's arguments. "*" keeps any proxy setting away from 127.0.0.1.
        arguments.prepend(account(answer));
        arguments.prepend(QStringLiteral("-u"));
        arguments.prepend(QStringLiteral("-sS"));
        arguments.prepend(QStringLiteral("*"));
        arguments.prepend(QStringLiteral("--noproxy"));
        return run(QStringLiteral(CURL_PROGRAM), arguments);
    }

    ClientRun upload(const TCBLoginResult &answer, const QString &name, const QByteArray &bytes)
    {
        // Every upload rewrites the same local file, and later steps reuse it as their source.
        const QString path = m_local.filePath(QStringLiteral("upload"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        return curl(answer, {QStringLiteral("-T"), path, url(name)});
    }

    QByteArray stored(const QString &name) const
    {
        QFile file(QDir(server->filesFolder()).filePath(name));
        // Missing or unreadable files read as empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A shared-file entry of dan's: to everybody (roles 3) or to himself alone (roles 1).
    void share(TestClient &client, const QString &name, int roles)
    {
        TCBFile file{};
        file.Roles = roles;
        // 5 is dan's user id, so roles 1 shares the file with dan alone.
        file.UserIDs.set(QStringLiteral(",5,"));
        file.TrueFileName.set(name + QStringLiteral(".txt"));
        // CreateFileName is the file's name in the store, and TrueFileName the name shown to
        // users.
        file.CreateFileName.set(name);
        file.FileSize = 4;
        ASSERT_EQ(recordsWithCode<skAddFile>(exchange(client, skAddFile, file)).size(), 1);
    }

    QTemporaryDir m_local;
    const QString m_private = QStringLiteral("20261213100000000p");
    const QString m_public = QStringLiteral("20261213100000001p");
};

TEST_P(FileStoreTest, EachLoginReachesOnlyTheFilesItsUserMaySee)
{
    TCBLoginResult forDan{};
    auto dan = loginWithStore(QStringLiteral("dan"), &forDan);
    // The user's own name and a token of this login, never the store's own account.
    EXPECT_EQ(forDan.UserName.text(), QStringLiteral("dan"));
    // The password is a 20-character token.
    EXPECT_EQ(forDan.Password.size(), 20);
    // It differs from the store's own configured password.
    EXPECT_NE(forDan.Password.text(), server->context().config().Password);

    ASSERT_EQ(upload(forDan, m_private, "mine").exitCode, 0);
    ASSERT_EQ(upload(forDan, m_public, "ours").exitCode, 0);
    share(*dan, m_private, 1);
    share(*dan, m_public, 3);

    TCBLoginResult forEve{};
    auto eve = loginWithStore(QStringLiteral("eve"), &forEve);
    // Each login gets its own token.
    EXPECT_NE(forEve.Password.text(), forDan.Password.text());

    // -l asks for a names-only listing.
    const ClientRun listing = curl(forEve, {QStringLiteral("-l"), url()});
    EXPECT_EQ(listing.exitCode, 0) << listing.output.toStdString();
    EXPECT_FALSE(listing.output.contains(m_private.toLatin1())) << listing.output.toStdString();
    EXPECT_TRUE(listing.output.contains(m_public.toLatin1())) << listing.output.toStdString();
    EXPECT_EQ(curl(forEve, {url(m_public)}).output, QByteArray("ours"));

    // Refused: read, write over, append to, delete and rename dan's private file.
    EXPECT_NE(curl(forEve, {url(m_private)}).exitCode, 0);
    EXPECT_NE(upload(forEve, m_private, "overwritten").exitCode, 0);
    // eve may read the public file but not overwrite it, because she did not share it.
    EXPECT_NE(upload(forEve, m_public, "overwritten").exitCode, 0);
    EXPECT_NE(curl(forEve, {QStringLiteral("--append"), QStringLiteral("-T"), m_local.filePath("upload"), url(m_private)})
                  .exitCode,
              0);
    // -Q sends the raw command before the transfer, and its refusal makes curl fail.
    EXPECT_NE(curl(forEve, {QStringLiteral("-Q"), QStringLiteral("DELE /") + m_private, url()}).exitCode, 0);
    EXPECT_NE(curl(forEve, {QStringLiteral("-Q"), QStringLiteral("RNFR /") + m_private, QStringLiteral("-Q"),
                            QStringLiteral("RNTO /stolen"), url()})
                  .exitCode,
              0);
    // Both stored files are unchanged after every refused attempt.
    EXPECT_EQ(stored(m_private), QByteArray("mine"));
    EXPECT_EQ(stored(m_public), QByteArray("ours"));

    // The sharer reads both and deletes his own.
    EXPECT_EQ(curl(forDan, {url(m_private)}).output, QByteArray("mine"));
    // As the sharer, dan may delete his public file.
    EXPECT_EQ(curl(forDan, {QStringLiteral("-Q"), QStringLiteral("DELE /") + m_public, url()}).exitCode, 0);
    EXPECT_FALSE(QFile::exists(QDir(server->filesFolder()).filePath(m_public)));

    // The credentials end with the login.
    dan->disconnect();
    // Retries up to 50 times with 100 ms between tries, about 5 seconds, because the token may
    // stop working only after the server has handled the disconnect.
    bool refused = false;
    for (int tries = 0; tries < 50 && !refused; ++tries) {
        refused = curl(forDan, {url()}).exitCode != 0;
        if (!refused)
            QThread::msleep(100);
    }
    EXPECT_TRUE(refused);
    // eve's login and its credentials still work.
    EXPECT_EQ(curl(forEve, {QStringLiteral("-l"), url()}).exitCode, 0);
}

TEST_P(FileStoreTest, LftpSessionIsRefusedAnotherUsersPrivateFile)
{
    TCBLoginResult forDan{};
    auto dan = loginWithStore(QStringLiteral("dan"), &forDan);
    ASSERT_EQ(upload(forDan, m_private, "mine").exitCode, 0);
    share(*dan, m_private, 1);

    TCBLoginResult forEve{};
    auto eve = loginWithStore(QStringLiteral("eve"), &forEve);
    // fail-exit off keeps lftp going past each refused step, one retry keeps refusals quick, and
    // clobber lets get overwrite. The arguments fill %1 to %6.
    const QString script =
        QStringLiteral("set cmd:fail-exit no; set net:max-retries 1; set xfer:clobber on; "
                       "open -u %1,%2 -p %3 127.0.0.1; cls -1; get %4 -o %5; put %6 -o %4; rm %4; bye")
            .arg(forEve.UserName.text(), forEve.Password.text())
            .arg(server->ftpPort())
            .arg(m_private, m_local.filePath(QStringLiteral("got")), m_local.filePath(QStringLiteral("upload")));
    // Creates an empty local file for put to send.
    QFile(m_local.filePath(QStringLiteral("upload"))).open(QIODevice::WriteOnly);
    const ClientRun session = run(QStringLiteral(LFTP_PROGRAM), {QStringLiteral("-c"), script});
    // No listing line may be the private name.
    EXPECT_FALSE(session.output.contains(m_private.toLatin1() + '\n')) << session.output.toStdString();
    // The download target may exist, but it must not hold any bytes.
    EXPECT_FALSE(QFile::exists(m_local.filePath(QStringLiteral("got"))) &&
                 QFile(m_local.filePath(QStringLiteral("got"))).size() > 0);
    EXPECT_EQ(stored(m_private), QByteArray("mine"));
}

TEST_P(FileStoreTest, MessageAttachmentStaysTheRecipientsOnceTheMessageIsRead)
{
    TCBLoginResult forAnn{};
    TCBLoginResult forLi{};
    TCBLoginResult forEve{};
    auto ann = loginWithStore(QStringLiteral("ann"), &forAnn);
    auto li = loginWithStore(QStringLiteral("li"), &forLi);
    auto eve = loginWithStore(QStringLiteral("eve"), &forEve);
    const QString name = QStringLiteral("20261213100000002m");
    ASSERT_EQ(upload(forAnn, name, "note").exitCode, 0);

    TCBMsg message{};
    // Addressed to li by user id, with the uploaded file attached.
    message.toObj = ServicesServer::user(QStringLiteral("li")).id;
    message.TypeID = 1;
    message.SendDateTime = toWireDate(QDateTime::currentDateTime());
    message.Title.set(QStringLiteral("see attached"));
    message.TrueFileName.set(QStringLiteral("note.txt"));
    message.FileName.set(name);
    ann->send(skSendMsg, message);
    // Waits up to 10 seconds for li to receive the message.
    const std::optional<TCBMsg> received = li->waitForRecord<skMsg>(10000);
    ASSERT_TRUE(received.has_value());
    TCBDelMsg read{};
    read.id = received->id;
    read.TypeID = 1;
    // li marks the message read, and the attachment must stay hers to read.
    exchange(*li, skDelMsg, read);

    EXPECT_EQ(curl(forLi, {url(name)}).output, QByteArray("note"));
    // eve, who was neither sender nor recipient, is refused.
    EXPECT_NE(curl(forEve, {url(name)}).exitCode, 0);
}

// Runs every test once on each database engine.
INSTANTIATE_ON_ENGINES(FileStoreTest);

} // namespace
