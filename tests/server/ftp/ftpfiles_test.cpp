// Listings, directories and the file commands of the store.
#include "ftpstorefixture.h"

#include <QDir>

#include <zlib.h>

namespace {

TEST_F(FtpStoreTest, ListingsHoldDotEntriesAndUnixStyleLines)
{
    // An empty FILES folder still lists . and .., each as a Unix ls line with the fixed owner
    // anonymous and group all.
    const ClientRun empty = curl({url("/")});
    ASSERT_EQ(empty.exitCode, 0) << empty.errors.constData();
    // curl hands a listing over with plain line ends.
    const QList<QByteArray> lines = empty.output.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << empty.output.constData();
    EXPECT_TRUE(lines[0].startsWith("d---------   1 anonymous all ") && lines[0].endsWith(" ."))
        << lines[0].constData();
    EXPECT_TRUE(lines[1].startsWith("d---------   1 anonymous all ") && lines[1].endsWith(" .."))
        << lines[1].constData();

    writeFile(QStringLiteral("FILES/a.txt"), "12345");
    ASSERT_TRUE(QDir(filesFolder()).mkdir(QStringLiteral("docs")));
    const ClientRun full = curl({url("/")});
    // The five-byte a.txt shows with no permission bits and its size padded to the left.
    EXPECT_TRUE(full.output.contains("----------   1 anonymous all             5 ")) << full.output.constData();
    EXPECT_TRUE(full.output.contains(" a.txt\n")) << full.output.constData();
    EXPECT_TRUE(full.output.contains(" docs\n")) << full.output.constData();

    // Names only: no dot entries, so clients that fetch every name do not trip over them.
    const ClientRun names = curl({QStringLiteral("--list-only"), url("/")});
    EXPECT_EQ(names.output, QByteArray("a.txt\ndocs\n"));
}

TEST_F(FtpStoreTest, LftpRenamesDeletesAndMakesAndRemovesDirectories)
{
    writeFile(QStringLiteral("source.txt"), "attachment");
    // put reads source.txt from the fixture's working folder, the parent of FILES; with
    // cmd:fail-exit set by the helper, lftp exits nonzero at the first command that fails.
    const ClientRun make = lftp(QStringLiteral("mkdir docs; put source.txt -o docs/a.txt; mv docs/a.txt docs/b.txt"));
    ASSERT_EQ(make.exitCode, 0) << make.errors.constData();
    EXPECT_FALSE(exists(QStringLiteral("FILES/docs/a.txt")));
    EXPECT_EQ(readFile(QStringLiteral("FILES/docs/b.txt")), QByteArray("attachment"));

    const ClientRun remove = lftp(QStringLiteral("rm docs/b.txt; rmdir docs"));
    ASSERT_EQ(remove.exitCode, 0) << remove.errors.constData();
    EXPECT_FALSE(exists(QStringLiteral("FILES/docs")));
}

TEST_F(FtpStoreTest, FailedFileCommandsSayWhatHappened)
{
    writeFile(QStringLiteral("FILES/taken.txt"), "x");
    writeFile(QStringLiteral("FILES/other.txt"), "y");
    ASSERT_TRUE(QDir(filesFolder()).mkpath(QStringLiteral("full/inside")));
    // Each attempt prints the first three characters of the last reply or of the permanent error.
    // RMD refuses a folder that is not empty, MKD one that exists, RNFR a missing name, and RNTO
    // an existing target; that failed RNTO clears the pending rename, so the next RNTO gets 503.
    const ClientRun result = python(R"(
ftp = login()
def attempt(*commands):
    try:
        for command in commands:
            reply = ftp.sendcmd(command)
        print(reply[:3])
    except ftplib.error_perm as e:
        print(str(e)[:3])
attempt('DELE /missing.txt')
attempt('RMD /full')
attempt('MKD /full')
attempt('RNFR /missing.txt')
attempt('RNFR /taken.txt', 'RNTO /other.txt')
attempt('RNTO /free.txt')
attempt('SIZE /full')
attempt('CWD /taken.txt')
attempt('DELE /taken.txt')
)");
    EXPECT_EQ(result.output, QByteArray("550\n550\n550\n550\n550\n503\n550\n550\n250\n")) << result.errors.constData();
    EXPECT_TRUE(exists(QStringLiteral("FILES/full/inside")));
    EXPECT_EQ(readFile(QStringLiteral("FILES/other.txt")), QByteArray("y"));
    EXPECT_FALSE(exists(QStringLiteral("FILES/taken.txt")));
}

TEST_F(FtpStoreTest, ParentDirectoryChangesStopAtTheRoot)
{
    ASSERT_TRUE(QDir(filesFolder()).mkpath(QStringLiteral("docs/sub")));
    // CWD ../ is sent raw both at the root and in /docs/ and ends at /; a relative cwd is joined
    // onto the current folder, CDUP drops the last part, and a failed CWD leaves the current
    // folder unchanged.
    const ClientRun result = python(R"(
ftp = login()
ftp.cwd('/')
ftp.sendcmd('CWD ../')
print(ftp.pwd())
ftp.cwd('/docs/')
ftp.sendcmd('CWD ../')
print(ftp.pwd())
ftp.cwd('docs/sub')
print(ftp.pwd())
ftp.sendcmd('CDUP')
print(ftp.pwd())
try:
    ftp.cwd('/missing')
except ftplib.error_perm as e:
    print(str(e)[:3], ftp.pwd())
)");
    EXPECT_EQ(result.output, QByteArray("/\n/\n/docs/sub\n/docs\n550 /docs\n")) << result.errors.constData();
}

TEST_F(FtpStoreTest, XcrcAnswersTheCrc32OfTheFile)
{
    const QByteArray data = randomBytes(300000);
    writeFile(QStringLiteral("FILES/c.bin"), data);
    // zlib's crc32 seeded with crc32(0, Z_NULL, 0) gives the CRC of the whole buffer; the reply is
    // expected as eight upper-case hex digits, padded with leading zeros.
    const uLong crc = ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(data.constData()),
                              static_cast<uInt>(data.size()));
    const QByteArray expected = QByteArray::number(static_cast<quint32>(crc), 16).toUpper().rightJustified(8, '0');

    const ClientRun result = python(R"(
ftp = login()
print(ftp.sendcmd('XCRC /c.bin'))
ftp.cwd('/')
print(ftp.sendcmd('XCRC c.bin'))
try:
    ftp.sendcmd('XCRC /missing.bin')
except ftplib.error_perm as e:
    print(e)
)");
    // The relative form resolves against / after the cwd, and a missing file answers 500 file
    // error, not 550.
    EXPECT_EQ(result.output, "213 " + expected + "\n213 " + expected + "\n500 file error\n")
        << result.errors.constData();
}

TEST_F(FtpStoreTest, AMissingFilesFolderListsEmptyAndRefusesStores)
{
    // With FILES gone, a listing succeeds with no lines at all, not even dot entries, and an
    // upload fails without creating the folder again.
    ASSERT_TRUE(QDir(filesFolder()).removeRecursively());
    const ClientRun listing = curl({url("/")});
    EXPECT_EQ(listing.exitCode, 0) << listing.errors.constData();
    EXPECT_TRUE(listing.output.isEmpty()) << listing.output.constData();

    writeFile(QStringLiteral("source.txt"), "x");
    EXPECT_NE(curl({QStringLiteral("-T"), QStringLiteral("source.txt"), url("/a.txt")}).exitCode, 0);
    EXPECT_FALSE(exists(QStringLiteral("FILES")));
}

} // namespace
