// A database file that could not be written when the server opened it: writes fail with one
// log line, and work again once the file can be written, without a restart. Tests run as
// root, whom file modes do not stop, so the file lies on a tmpfs mounted read-only in a
// mount namespace of this test's own.
#include <serverdatabase.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <sched.h>
#include <sys/mount.h>

namespace {

// A tmpfs on a folder, seen only by this thread and the threads it starts from now on.
class PrivateMount
{
public:
    explicit PrivateMount(const QString &folder)
        : m_folder(folder.toLocal8Bit())
    {
        if (::unshare(CLONE_NEWNS) != 0)
            m_error = "unshare(CLONE_NEWNS): ";
        else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            m_error = "making the mounts private: ";
        else if (::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=16m") != 0)
            m_error = "mounting a tmpfs: ";
        else
            m_mounted = true;
        if (!m_mounted)
            m_error += std::strerror(errno);
    }
    ~PrivateMount()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }

    bool mounted() const { return m_mounted; }
    const std::string &error() const { return m_error; }
    bool setWritable(bool writable)
    {
        const unsigned long flags = MS_REMOUNT | (writable ? 0 : MS_RDONLY);
        return ::mount(nullptr, m_folder.constData(), nullptr, flags, nullptr) == 0;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    std::string m_error;
};

TServerConfig sqliteIn(const QString &folder)
{
    TServerConfig config;
    config.DBType = int(DbEngine::SQLite);
    config.folder = folder;
    config.sqliteFileName = QStringLiteral("Tarnly.db");
    config.DbThreads = 1;
    return config;
}

DbResult insertRow(ServerDatabase &database, int value)
{
    return database.run([value](DbContext &s) { s.exec(QStringLiteral("INSERT INTO Probe (x) VALUES (?)"), {value}); },
                        DbAccess::Write);
}

int rowCount(ServerDatabase &database)
{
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
    PrivateMount mount(mountPoint.path());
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
    ASSERT_TRUE(mount.setWritable(false));

    ServerDatabase database(sqliteIn(mountPoint.path()));
    std::mutex mutex;
    QStringList lines;
    database.setLogSink([&](const QString &line) {
        std::lock_guard lock(mutex);
        lines << line;
    });
    EXPECT_EQ(rowCount(database), 1);
    EXPECT_FALSE(insertRow(database, 2).ok);
    EXPECT_FALSE(insertRow(database, 3).ok);
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(lines.filter(QStringLiteral("can only be read")).size(), 1) << lines.join('\n').toStdString();
    }

    ASSERT_TRUE(mount.setWritable(true));
    EXPECT_TRUE(insertRow(database, 4).ok);
    EXPECT_EQ(rowCount(database), 2);
}

} // namespace
