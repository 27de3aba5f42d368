/*
 * Checks the client's transfer of files to and from the file store that the test server runs
 * beside it. Each fixture test starts a fresh server, logs in as boss and checks that the login
 * left the transfer pointed at the server's local store. Tests then watch ClientCore's
 * transferFinished and transferProgress signals with spies. Transfers run in the background, so
 * every check waits on those signals while events are processed. The last test covers the
 * file-name filter alone, with no server.
 */
#include "coreclient.h"
#include "filetransfer.h"
#include "orgserver.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // An unreadable or missing file gives an empty array, so a comparison with expected content
    // fails rather than throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Succeeds only when the whole array was written, so a short write fails the assertion that
    // calls this.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class FileTransferTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        server = OrgServer::start(&why);
        ASSERT_TRUE(server) << why.toStdString();
        client.useServer(server->port(), QStringLiteral("boss"), OrgServer::password(QStringLiteral("boss")));
        ASSERT_TRUE(client.loginAndWait());
        // The login has to have filled in the transfer settings from the session; the next two
        // checks tie them to this server's local store.
        ASSERT_TRUE(client->transfer().config().enabled);
        EXPECT_EQ(client->transfer().config().host, u"127.0.0.1");
        EXPECT_EQ(client->transfer().config().port, server->ftpPort());
    }

    // Waits for the transfer's end; its outcome.
    bool finish(QSignalSpy &spy, int count)
    {
        // Transfers get up to 30000 ms; a timeout is recorded as a test failure, but the return
        // value below still reports the outcome.
        EXPECT_TRUE(processEventsUntil([&] { return spy.count() >= count; }, 30000));
        // The count is one-based: count 2 looks at the second transferFinished, whose first
        // argument is the success flag.
        return spy.count() >= count && spy.at(count - 1).at(0).toBool();
    }

    std::unique_ptr<OrgServer> server;
    CoreClient client;
    QTemporaryDir local;
};

TEST_F(FileTransferTest, UploadAndDownloadThroughTheFileStoreWithProgress)
{
    QByteArray content;
    // 200000 bytes cycling through the letters a to z, so the last progress value can be checked
    // against a known total.
    for (int i = 0; i < 200000; ++i)
        content += char('a' + i % 26);
    const QString source = local.filePath(QStringLiteral("plan.txt"));
    ASSERT_TRUE(writeFile(source, content));
    QSignalSpy done(&client.core(), &ClientCore::transferFinished);
    QSignalSpy progress(&client.core(), &ClientCore::transferProgress);
    ASSERT_TRUE(client->uploadFile(source, QStringLiteral("20261213093000123p")));
    // The busy flag is already set when uploadFile returns, which shows the transfer goes on after
    // the call.
    EXPECT_TRUE(client->TransferrignData());
    ASSERT_TRUE(finish(done, 1));
    EXPECT_FALSE(client->TransferrignData());
    ASSERT_FALSE(progress.isEmpty());
    // The final progress report carries the full byte count, 200000.
    EXPECT_EQ(progress.last().at(0).toLongLong(), content.size());
    EXPECT_EQ(client.balloons.last(), (Balloon{client->text(166), client->text(167), BalloonIcon::Information, 10}));

    // A download needs only the stored name; every other field stays zeroed.
    TCBFile offered{};
    offered.CreateFileName.set(QStringLiteral("20261213093000123p"));
    const QString target = local.filePath(QStringLiteral("copy.txt"));
    ASSERT_TRUE(client->downloadFile(offered, target));
    ASSERT_TRUE(finish(done, 2));
    EXPECT_EQ(readAll(target), content);
}

// Each operation logs in to the file store: the first one of a session says so while it waits,
// later ones do not.
TEST_F(FileTransferTest, TheFirstOperationOfASessionSaysTheStoreIsLoggingIn)
{
    const Balloon loggingIn{client->text(510), client->text(508), BalloonIcon::Information, 10};
    const QString source = local.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(writeFile(source, "abc"));
    QSignalSpy done(&client.core(), &ClientCore::transferFinished);
    ASSERT_TRUE(client->uploadFile(source, QStringLiteral("20261213093000124p")));
    // The balloon is counted before waiting, so it must appear during the uploadFile call itself.
    EXPECT_EQ(client.balloons.count(loggingIn), 1);
    ASSERT_TRUE(finish(done, 1));
    ASSERT_TRUE(client->uploadFile(source, QStringLiteral("20261213093000125p")));
    ASSERT_TRUE(finish(done, 2));
    EXPECT_EQ(client.balloons.count(loggingIn), 1);
}

// A download that fails leaves the file that was there, and nothing else, in the folder.
TEST_F(FileTransferTest, AFailedDownloadKeepsTheOldFile)
{
    const QString target = local.filePath(QStringLiteral("keep.txt"));
    ASSERT_TRUE(writeFile(target, "old contents"));
    TCBFile offered{};
    // No upload ever stored this name, so the store cannot supply it and the download must fail.
    offered.CreateFileName.set(QStringLiteral("20990101000000000p"));
    QSignalSpy done(&client.core(), &ClientCore::transferFinished);
    ASSERT_TRUE(client->downloadFile(offered, target));
    EXPECT_FALSE(finish(done, 1));
    EXPECT_EQ(readAll(target), "old contents");
    // Only keep.txt is listed, so a failed download leaves no partial or temporary file behind.
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.txt")});
}

TEST(FileTransferNames, OnlyASafeBaseNameIsUsed)
{
    // Both slash and backslash paths are cut to their last part; dot-dot, a name with a tab and
    // device names such as NUL or com1.txt give an empty result; non-Latin names pass unchanged.
    const std::pair<const char *, const char *> cases[] = {
        {"report.doc", "report.doc"},
        {"../../etc/passwd", "passwd"},
        {"C:\\tmp\\x.txt", "x.txt"},
        {"..", ""},
        {"a\tb", ""},
        {"NUL", ""},
        {"com1.txt", ""},
        {"报告.xlsx", "报告.xlsx"},
    };
    for (const auto &[offered, safe] : cases)
        EXPECT_EQ(FileTransfer::safeBaseName(QString::fromUtf8(offered)), QString::fromUtf8(safe)) << offered;
}

} // namespace
