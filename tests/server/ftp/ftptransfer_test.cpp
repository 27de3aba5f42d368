// Moving files in and out with real clients, in every data connection mode.
#include "ftpstorefixture.h"

namespace {

// Each pass uploads the same local file under a name of its own, asks for its size and downloads
// it back, so every data connection mode carries the full round trip.
TEST_F(FtpStoreTest, UploadSizeAndDownloadAreByteForByteInEveryMode)
{
    // The mode name labels failures and names the stored file. The options are curl flags: no flag
    // leaves curl on EPSV, --disable-epsv drops it to PASV, --ftp-port makes curl open the data
    // port itself with EPRT, and --disable-eprt on top of that leaves only PORT.
    const struct {
        const char *mode;
        QStringList options;
    } modes[] = {
        {"EPSV", {}},
        {"PASV", {QStringLiteral("--disable-epsv")}},
        {"EPRT", {QStringLiteral("--ftp-port"), QStringLiteral("127.0.0.1")}},
        {"PORT", {QStringLiteral("--ftp-port"), QStringLiteral("127.0.0.1"), QStringLiteral("--disable-eprt")}},
    };
    // 3 * 1024 * 1024 + 17 = 3145745 bytes, so the last block of the transfer is shorter than any
    // power-of-two buffer.
    const QByteArray data = randomBytes(3 * 1024 * 1024 + 17);
    // Written beside FILES, not inside it, so the copy in the store can only come from the upload.
    writeFile(QStringLiteral("source.bin"), data);
    for (const auto &m : modes) {
        // For example "/PASV.bin". Each mode writes its own file, so a file left by an earlier
        // pass cannot satisfy the check.
        const QString name = QStringLiteral("/%1.bin").arg(QString::fromLatin1(m.mode));
        const ClientRun upload =
            curl(m.options + QStringList{QStringLiteral("-T"), QStringLiteral("source.bin"), url(name)});
        // ASSERT ends the test here, since every later step reads the uploaded file.
        ASSERT_EQ(upload.exitCode, 0) << m.mode << ": " << upload.errors.constData();
        // The URL path lands under FILES: "/EPRT.bin" is stored as FILES/EPRT.bin.
        EXPECT_TRUE(readFile(QStringLiteral("FILES") + name) == data) << m.mode;

        // With -I on an FTP URL, curl prints header-like lines and reports the size the store
        // gives as Content-Length, here "Content-Length: 3145745".
        const ClientRun size = curl(m.options + QStringList{QStringLiteral("-I"), url(name)});
        EXPECT_TRUE(size.output.contains("Content-Length: " + QByteArray::number(data.size())))
            << size.output.constData();

        // copy.bin is overwritten in every pass, so each comparison checks only this mode's
        // download.
        const ClientRun download =
            curl(m.options + QStringList{QStringLiteral("-o"), QStringLiteral("copy.bin"), url(name)});
        ASSERT_EQ(download.exitCode, 0) << m.mode << ": " << download.errors.constData();
        EXPECT_TRUE(readFile(QStringLiteral("copy.bin")) == data) << m.mode;
    }
}

// A single lftp session uploads a 20 MiB file and a zero-length file, then fetches the large one
// back under another name.
TEST_F(FtpStoreTest, LftpMovesAnEmptyAndALargeFile)
{
    // 20 * 1024 * 1024 + 3 = 20971523 bytes.
    const QByteArray large = randomBytes(20 * 1024 * 1024 + 3);
    writeFile(QStringLiteral("large.bin"), large);
    writeFile(QStringLiteral("empty.bin"), {});
    // lftp runs the semicolon-separated commands in order over one connection, and put keeps the
    // local name on the server.
    const ClientRun put = lftp(QStringLiteral("put large.bin; put empty.bin; get large.bin -o back.bin"));
    ASSERT_EQ(put.exitCode, 0) << put.errors.constData();
    EXPECT_TRUE(readFile(QStringLiteral("FILES/large.bin")) == large);
    // The existence check is separate, so the test shows that a zero-length upload created the
    // file and not merely that nothing was read.
    EXPECT_TRUE(exists(QStringLiteral("FILES/empty.bin")));
    EXPECT_TRUE(readFile(QStringLiteral("FILES/empty.bin")).isEmpty());
    EXPECT_TRUE(readFile(QStringLiteral("back.bin")) == large);
}

TEST_F(FtpStoreTest, StoringReplacesAndAppendingAddsToTheEnd)
{
    writeFile(QStringLiteral("FILES/doc.bin"), randomBytes(5000));
    const QByteArray replacement = randomBytes(1200);
    const QByteArray tail = randomBytes(700);
    writeFile(QStringLiteral("replacement.bin"), replacement);
    writeFile(QStringLiteral("tail.bin"), tail);

    // A plain -T sends STOR, so the 5000-byte file must become exactly the 1200 new bytes, with no
    // 3800-byte remainder left behind.
    ASSERT_EQ(curl({QStringLiteral("-T"), QStringLiteral("replacement.bin"), url("/doc.bin")}).exitCode, 0);
    EXPECT_TRUE(readFile(QStringLiteral("FILES/doc.bin")) == replacement);

    // --append makes curl send APPE, so the file grows to 1200 + 700 = 1900 bytes.
    ASSERT_EQ(
        curl({QStringLiteral("--append"), QStringLiteral("-T"), QStringLiteral("tail.bin"), url("/doc.bin")}).exitCode,
        0);
    EXPECT_TRUE(readFile(QStringLiteral("FILES/doc.bin")) == replacement + tail);

    // Appending to a missing file creates it.
    ASSERT_EQ(
        curl({QStringLiteral("--append"), QStringLiteral("-T"), QStringLiteral("tail.bin"), url("/new.bin")}).exitCode,
        0);
    EXPECT_TRUE(readFile(QStringLiteral("FILES/new.bin")) == tail);
}

TEST_F(FtpStoreTest, InterruptedTransfersResume)
{
    // 1024 * 1024 + 5 = 1048581 bytes.
    const QByteArray data = randomBytes(1024 * 1024 + 5);
    writeFile(QStringLiteral("full.bin"), data);

    // An upload that stopped after 1000 bytes is completed from where the store's copy ends.
    writeFile(QStringLiteral("FILES/upload.bin"), data.left(1000));
    // With -C - and -T, curl takes the remote size (1000) as the offset and sends only bytes 1000
    // onward.
    ASSERT_EQ(curl({QStringLiteral("-C"), QStringLiteral("-"), QStringLiteral("-T"), QStringLiteral("full.bin"),
                    url("/upload.bin")})
                  .exitCode,
              0);
    EXPECT_TRUE(readFile(QStringLiteral("FILES/upload.bin")) == data);

    // REST + RETR sends the rest of a file.
    writeFile(QStringLiteral("partial.bin"), data.left(4096));
    // With -C - and -o, curl uses the local partial.bin size (4096) for REST and appends the
    // remainder to that file.
    ASSERT_EQ(curl({QStringLiteral("-C"), QStringLiteral("-"), QStringLiteral("-o"), QStringLiteral("partial.bin"),
                    url("/upload.bin")})
                  .exitCode,
              0);
    EXPECT_TRUE(readFile(QStringLiteral("partial.bin")) == data);

    // REST + STOR writes from the offset and drops what the file held beyond it.
    const ClientRun rest = python(R"(
import io
ftp = login()
ftp.storbinary('STOR restored.bin', io.BytesIO(b'0123456789'))
ftp.storbinary('STOR restored.bin', io.BytesIO(b'ab'), rest=4)
try:
    ftp.retrbinary('RETR restored.bin', print, rest=99)
except ftplib.error_perm as e:
    print(e)
)");
    // The first STOR writes ten bytes. REST 4 followed by STOR "ab" keeps "0123", writes "ab" at
    // offsets 4 and 5, and cuts off "6789", which leaves six bytes.
    EXPECT_EQ(readFile(QStringLiteral("FILES/restored.bin")), QByteArray("0123ab"));
    // REST 99 is past the end of the six-byte file, so RETR is refused. ftplib raises error_perm,
    // and the printed reply must begin with 554.
    EXPECT_TRUE(rest.output.startsWith("554")) << rest.output.constData() << rest.errors.constData();
}

TEST_F(FtpStoreTest, AbortedUploadsKeepTheOldFileAndAreNeverListed)
{
    // The old file is 3 MiB and the fresh data is 200000 bytes. Both uploads are cut after 100000
    // bytes, so neither could pass for a finished file.
    const QByteArray old = randomBytes(3 * 1024 * 1024);
    const QByteArray fresh = randomBytes(200000);
    writeFile(QStringLiteral("FILES/doc.bin"), old);
    writeFile(QStringLiteral("fresh.bin"), fresh);
    // Each upload is cut after 100000 bytes by ABOR: over the old file and under a new name.
    const ClientRun result = python(R"(
import io
ftp = login()
fresh = open('fresh.bin', 'rb').read()
for name in ('doc.bin', 'new.bin'):
    data = ftp.transfercmd('STOR ' + name)
    data.sendall(fresh[:100000])
    try:
        ftp.abort()
    except ftplib.all_errors:
        pass
    data.close()
    try:
        ftp.getresp()
    except ftplib.all_errors:
        pass
print(sorted(ftp.nlst()))
# The partial upload continues from where it stopped and then takes its name.
done = ftp.size('.new.bin.partial')
ftp.storbinary('STOR new.bin', io.BytesIO(fresh[done:]), rest=done)
print(sorted(ftp.nlst()))
)");
    // A zero exit code means the aborts' errors were swallowed as intended and the resumed STOR
    // succeeded.
    ASSERT_EQ(result.exitCode, 0) << result.errors.constData();
    // The aborted upload over doc.bin went to .doc.bin.partial, so the visible doc.bin keeps its
    // old 3 MiB.
    EXPECT_TRUE(readFile(QStringLiteral("FILES/doc.bin")) == old);
    const QList<QByteArray> listings = result.output.split('\n');
    // After the aborts, new.bin does not exist yet and no .partial name is listed.
    EXPECT_EQ(listings.value(0), QByteArray("['doc.bin']")) << result.output.constData();
    EXPECT_EQ(listings.value(1), QByteArray("['doc.bin', 'new.bin']")) << result.output.constData();
    // The resume starts at the partial file's size, so the stored bytes plus the rest sent must
    // add up to all 200000 fresh bytes.
    EXPECT_TRUE(readFile(QStringLiteral("FILES/new.bin")) == fresh);
    // Nothing resumed the cut upload over doc.bin, so its partial stays on disk. The partial for
    // new.bin took its name and is gone.
    EXPECT_TRUE(exists(QStringLiteral("FILES/.doc.bin.partial")));
    EXPECT_FALSE(exists(QStringLiteral("FILES/.new.bin.partial")));
}

TEST_F(FtpStoreTest, AborStopsARunningDownload)
{
    // Larger than every socket buffer on the way, so the transfer is still running at ABOR.
    writeFile(QStringLiteral("FILES/big.bin"), randomBytes(64 * 1024 * 1024));
    // 64 * 1024 * 1024 bytes are stored, and only 65536 are read before ABOR.
    const ClientRun result = python(R"(
ftp = login()
data = ftp.transfercmd('RETR big.bin')
data.recv(65536)
print(ftp.abort()[:3])
data.close()
print(ftp.getresp()[:3])
print(ftp.sendcmd('NOOP')[:3])
)");
    // abort() returns the 426 that ends the RETR, getresp reads the 226 that answers ABOR, and
    // NOOP's 200 shows the control connection still works, in that order.
    EXPECT_EQ(result.output, QByteArray("426\n226\n200\n")) << result.errors.constData();
}

} // namespace
