// Uploads that cannot be stored: a full disk loses no word and keeps no part of the file.
#include "ftpstorefixture.h"

#include <privatemount.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Hidden files whose names match .*.partial, taken here as what an upload leaves behind while
// unfinished.
QStringList partialFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".*.partial")}, QDir::Files | QDir::Hidden);
}

TEST_F(FtpStoreTest, UploadsToAFullDiskFailLeaveNoPartAndAreLoggedOnce)
{
    // A 2m tmpfs over FILES is too small for the 5 MiB upload; where mounting is not allowed the
    // test is skipped.
    PrivateMount mount(filesFolder(), "2m");
    if (!mount.mounted())
        GTEST_SKIP() << "no private tmpfs here (" << mount.error() << ")";
    // Connection threads are started from here on, inside the private mount.
    restartWith(FtpLimits{});
    writeFile(QStringLiteral("big"), randomBytes(5 * 1024 * 1024));

    // Both uploads must fail and leave neither the target nor a partial file, yet only one cannot
    // store line may appear, so the second failure is not logged again.
    for (const char *name : {"/first", "/second"}) {
        const ClientRun upload = curl({QStringLiteral("-T"), localPath(QStringLiteral("big")), url(name)});
        EXPECT_NE(upload.exitCode, 0) << name;
        EXPECT_FALSE(exists(QStringLiteral("FILES") + name)) << name;
        EXPECT_TRUE(partialFiles(filesFolder()).isEmpty()) << partialFiles(filesFolder()).join(u' ').toStdString();
    }
    EXPECT_EQ(logLines().filter(QStringLiteral("cannot store an upload")).size(), 1) << logLines().join(u'\n').toStdString();

    // The room the failed uploads took is free again.
    writeFile(QStringLiteral("small"), randomBytes(512 * 1024));
    EXPECT_EQ(curl({QStringLiteral("-T"), localPath(QStringLiteral("small")), url("/third")}).exitCode, 0);
}

TEST_F(FtpStoreTest, InterruptedUploadIsKeptForAWhileThenRemoved)
{
    FtpLimits limits;
    // Partial files younger than 60 s are kept; .old.partial is backdated an hour, so after an
    // upload only .fresh.partial may remain.
    limits.partialKeepMs = 60000;
    restartWith(limits);
    writeFile(QStringLiteral("FILES/.fresh.partial"), "part");
    writeFile(QStringLiteral("FILES/.old.partial"), "part");
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-3600);
    QFile old(QDir(filesFolder()).filePath(QStringLiteral(".old.partial")));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(longAgo, QFileDevice::FileModificationTime));
    old.close();

    writeFile(QStringLiteral("next"), "whole");
    ASSERT_EQ(curl({QStringLiteral("-T"), localPath(QStringLiteral("next")), url("/next")}).exitCode, 0);
    EXPECT_EQ(partialFiles(filesFolder()), QStringList{QStringLiteral(".fresh.partial")});
}

} // namespace
