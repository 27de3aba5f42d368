// A database file that could not be written when the server opened it: writes fail with one
// log line, and work again once the file can be written, without a restart. The file lies on
// a private tmpfs mounted read-only; the same on a full one.
#include <privatemount.h>
#include <serverdatabase.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Builds a SQLite configuration for a file named Tarnly.db inside the given folder, with DbThreads
// set to 1.
TServerConfig sqliteIn(const QString &folder)
{
    TServerConfig config;
    config.DBType = int(DbEngine::SQLite);
    config.folder = folder;
    config.sqliteFileName = QStringLiteral("Tarnly.db");
    config.DbThreads = 1;
    return config;
}

// Runs the insert with DbAccess::Write and hands back the DbResult, so callers check ok to learn
// whether the write went through.
DbResult insertRow(ServerDatabase &database, int value)
{
    return database.run([value](DbContext &s) { s.exec(QStringLiteral("INSERT INTO Probe (x) VALUES (?)"), {value}); },
                        DbAccess::Write);
}

int rowCount(ServerDatabase &database)
{
    // Stays -1 when the read produces no row, so a failed read cannot pass for an empty table.
    int count = -1;
    database.run([&](DbContext &s) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT count(*) FROM Probe"));
        if (q.next())
            count = q.value(0).toInt();
    });
    return count;
}

TEST(ReadOnlyDatabase, WritesFailWithOneLogLineAndResumeOnceTheFileCanBeWritten)
{
    QTemporaryDir source;
    QTemporaryDir mountPoint;
    ASSERT_TRUE(source.isValid() && mountPoint.isValid());
    // The second argument is the size given to the private mount; when it cannot be mounted here,
    // the test is skipped instead of failing.
    PrivateMount mount(mountPoint.path(), "16m");
    if (!mount.mounted())
        GTEST_SKIP() << "no private read-only mount here (" << mount.error() << ")";

    {
        // The file with its -wal and -shm left behind, as a server that was killed leaves it.
        ServerDatabase writer(sqliteIn(source.path()));
        ASSERT_TRUE(
            writer.run([](DbContext &s) { s.exec(QStringLiteral("CREATE TABLE Probe (x int)")); }, DbAccess::Write).ok);
        ASSERT_TRUE(insertRow(writer, 1).ok);
        for (const char *suffix : {"", "-wal", "-shm"}) {
            const QString name = QStringLiteral("Tarnly.db") + QLatin1String(suffix);
            const QString from = QDir(source.path()).filePath(name);
            if (!QFile::exists(from))
                continue;
            ASSERT_TRUE(QFile::copy(from, QDir(mountPoint.path()).filePath(name)));
        }
    }
    // The mount becomes read-only only after the copies are in place and before the server under
    // test opens the file, so the database starts out unwritable.
    ASSERT_TRUE(mount.setWritable(false));

    ServerDatabase database(sqliteIn(mountPoint.path()));
    std::mutex mutex;
    QStringList lines;
    database.setLogSink([&](const QString &line) {
        std::lock_guard lock(mutex);
        lines << line;
    });
    // Reads still work on the read-only file and see the single row the writer inserted.
    EXPECT_EQ(rowCount(database), 1);
    EXPECT_FALSE(insertRow(database, 2).ok);
    EXPECT_FALSE(insertRow(database, 3).ok);
    {
        std::lock_guard lock(mutex);
        // Two rejected inserts must produce exactly one matching log line; on failure, every
        // collected line is printed to help diagnosis.
        EXPECT_EQ(lines.filter(QStringLiteral("can only be read")).size(), 1) << lines.join('\n').toStdString();
    }

    // The same ServerDatabase instance is reused after this point, so writes must recover without
    // reopening anything.
    ASSERT_TRUE(mount.setWritable(true));
    EXPECT_TRUE(insertRow(database, 4).ok);
    // Rows 1 and 4 are present; rows 2 and 3 were rejected, so the count is 2.
    EXPECT_EQ(rowCount(database), 2);
}

TEST(FullDisk, FailedWritesAreLoggedOncePerEpisode)
{
    QTemporaryDir mountPoint;
    ASSERT_TRUE(mountPoint.isValid());
    // A smaller mount than in the read-only test, so the filler below can use up the space
    // quickly.
    PrivateMount mount(mountPoint.path(), "4m");
    if (!mount.mounted())
        GTEST_SKIP() << "no private tmpfs here (" << mount.error() << ")";

    ServerDatabase database(sqliteIn(mountPoint.path()));
    std::mutex mutex;
    QStringList lines;
    database.setLogSink([&](const QString &line) {
        std::lock_guard lock(mutex);
        lines << line;
    });
    // Each row carries 65536 characters, large enough that the inserts after the filler cannot fit
    // in what space is left.
    const auto insertBig = [&database] {
        return database.run(
            [](DbContext &s) { s.exec(QStringLiteral("INSERT INTO Big (b) VALUES (?)"), {QString(65536, u'x')}); },
            DbAccess::Write);
    };
    ASSERT_TRUE(database.run([](DbContext &s) { s.exec(QStringLiteral("CREATE TABLE Big (b text)")); }, DbAccess::Write)
                    .ok);
    ASSERT_TRUE(insertBig().ok);

    // Whatever room is left goes to a filler file.
    QFile filler(QDir(mountPoint.path()).filePath(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    // Writes 4096-byte blocks until one comes back short or a flush fails, which happens once the
    // tmpfs is full.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();

    int failed = 0;
    for (int i = 0; i < 5; ++i)
        failed += insertBig().ok ? 0 : 1;
    // Tolerates at most one of the five inserts still succeeding.
    EXPECT_GE(failed, 4);
    {
        std::lock_guard lock(mutex);
        // Four or five failed writes in a row count as one episode and must yield a single "writes
        // failed:" line.
        EXPECT_EQ(lines.filter(QStringLiteral("writes failed:")).size(), 1) << lines.join('\n').toStdString();
    }

    // Removing the filler frees the space, so the next insert ends the episode.
    ASSERT_TRUE(filler.remove());
    EXPECT_TRUE(insertBig().ok);
    std::lock_guard lock(mutex);
    // Recovery is logged once, as a "writes work again after" line.
    EXPECT_EQ(lines.filter(QStringLiteral("writes work again after")).size(), 1) << lines.join('\n').toStdString();
}

} // namespace
