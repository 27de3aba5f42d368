/*
 * Runs the server program's admin backup and restore commands as child processes on a scratch site
 * folder set up for SQLite, and checks exit codes, exact English messages and the restored files.
 * SetUp writes Server.ini, runs one admin command so the database and its tables exist, and adds
 * two files under FILES. One test keeps a separate thread committing TLog rows during the backup,
 * to show that the archive holds an unbroken run of committed rows. The others cover a restore
 * refused over existing data unless forced, streaming through standard input and output, archives
 * holding a link or no archive at all, and a backup refused for another engine.
 */
#include "folderbackup.h"
#include "sitetexts.h"

#include "texts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Milliseconds a child process may run before waitForFinished gives up.
constexpr int kWait = 60000;

// The English text of a message number, compared against what the program prints.
QString english(int n)
{
    return texts::text(texts::English, n);
}

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// "Server --dir FOLDER admin ..." of the real program, in English; standard input and output
// from and to files where given.
Outcome admin(const QString &folder, const QStringList &arguments, const QString &input = {},
              const QString &output = {})
{
    QProcess process;
    // When an output file is given, standard output goes there and Outcome::out stays empty.
    if (!input.isEmpty())
        process.setStandardInputFile(input);
    if (!output.isEmpty())
        process.setStandardOutputFile(output);
    // An English UTF-8 locale makes the printed messages match english(); DISPLAY is removed so
    // the child runs without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    env.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TARNLY_SERVER_PROGRAM),
                  QStringList{QStringLiteral("--dir"), folder, QStringLiteral("admin")} + arguments);
    // Without an input file the write channel is closed, so a command reading standard input sees
    // end of file instead of waiting.
    if (input.isEmpty())
        process.closeWriteChannel();
    // A timeout fails the test, but whatever the process produced is still returned.
    EXPECT_TRUE(process.waitForFinished(kWait));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Creates missing parent folders and returns true only if every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A writer as the server is one: WAL mode, one committed transaction per row of TLog.
class LogWriter
{
public:
    // The thread starts in the initializer list. m_thread is declared last, so m_file and the
    // atomics are already constructed when run begins.
    explicit LogWriter(QString databaseFile)
        : m_file(std::move(databaseFile))
        , m_thread([this] { run(); })
    {
    }
    // Joining in the destructor also stops the thread when an ASSERT leaves the test early.
    ~LogWriter() { stop(); }

    // The loop checks the flag before each row, so at most one more row is written after this
    // call. joinable makes a second call do nothing.
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // The last row whose commit has returned.
    int acknowledged() const { return m_acknowledged; }
    QString error() const { return m_error; }

private:
    void run()
    {
        // Each thread uses its own connection name, because a Qt database connection belongs to
        // the thread that made it.
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_file);
            // The busy timeout lets commits wait up to 30 s for the backup's locks instead of
            // failing at once.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
            if (!db.open()) {
                m_error = db.lastError().text();
            } else {
                QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
                QSqlQuery insert(db);
                insert.prepare(QStringLiteral("INSERT INTO TLog (UserID) VALUES (?)"));
                // Row values start at 1 and rise by one per commit, which lets the restored table
                // be checked for gaps.
                for (int row = 1; !m_stop; ++row) {
                    insert.addBindValue(row);
                    // Any failed step records the query and database errors and ends the loop.
                    if (!db.transaction() || !insert.exec() || !db.commit()) {
                        m_error = insert.lastError().text() + db.lastError().text();
                        break;
                    }
                    // Updated only after commit returns, so every acknowledged row is durable.
                    m_acknowledged = row;
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    QString m_file;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_acknowledged{0};
    QString m_error;
    std::thread m_thread;
};

class SiteCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The archive goes to a second folder so that it is never inside the folder being backed
        // up.
        ASSERT_TRUE(site.isValid() && elsewhere.isValid());
        // Points the site at the SQLite file Tarnly.db, which the tests open directly.
        ASSERT_TRUE(writeFile(site.filePath(QStringLiteral("Server.ini")),
                              "[DATABASE SERVER]\r\nDBType=4\r\n[SQLite]\r\nFileName=Tarnly.db\r\n"));
        // Any command makes the database with its tables.
        ASSERT_EQ(admin(site.path(), {QStringLiteral("job"), QStringLiteral("add"), QStringLiteral("Clerk")}).exitCode,
                  0);
        ASSERT_TRUE(writeFile(site.filePath(QStringLiteral("FILES/a/plan.doc")), "first file"));
        // A 70000-byte file with a non-ASCII name checks larger and non-ASCII entries.
        ASSERT_TRUE(writeFile(site.filePath(QStringLiteral("FILES/报告.xlsx")), QByteArray(70000, 'x')));
    }

    QString archive() const { return elsewhere.filePath(QStringLiteral("site.tar.gz")); }

    QTemporaryDir site;
    QTemporaryDir elsewhere;
};

TEST_F(SiteCommands, BackupUnderWritesRestoresEveryAcknowledgedRow)
{
    LogWriter writer(site.filePath(QStringLiteral("Tarnly.db")));
    // Waits until 200 rows are committed, or the writer fails, so the backup starts under load.
    while (writer.acknowledged() < 200 && writer.error().isEmpty())
        std::this_thread::yield();
    // The acknowledged counts on either side of the backup bound the rows the archive may hold.
    const int beforeBackup = writer.acknowledged();
    const Outcome backup = admin(site.path(), {QStringLiteral("backup"), archive()});
    const int afterBackup = writer.acknowledged();
    writer.stop();
    ASSERT_TRUE(writer.error().isEmpty()) << writer.error().toStdString();
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    EXPECT_EQ(backup.err, english(siteText::BackupWritten) + archive() + u'\n');
    // The archive must not be readable by group or others.
    EXPECT_EQ(QFileInfo(archive()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    // A higher count afterwards proves that writes continued while the backup ran.
    EXPECT_GT(afterBackup, beforeBackup) << "the writes went on while the backup ran";

    QTemporaryDir restored;
    const Outcome restore = admin(restored.path(), {QStringLiteral("restore"), archive()});
    ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    const QString database = restored.filePath(QStringLiteral("Tarnly.db"));
    EXPECT_EQ(folderbackup::integrityCheck(database), QStringLiteral("ok"));
    EXPECT_EQ(readFile(restored.filePath(QStringLiteral("Server.ini"))),
              readFile(site.filePath(QStringLiteral("Server.ini"))));
    EXPECT_EQ(readFile(restored.filePath(QStringLiteral("FILES/a/plan.doc"))), "first file");
    EXPECT_EQ(readFile(restored.filePath(QStringLiteral("FILES/报告.xlsx"))).size(), 70000);

    // Rows 1..n without a gap, n at least every row acknowledged before the backup began.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(database);
        ASSERT_TRUE(db.open());
        QSqlQuery rows(db);
        ASSERT_TRUE(rows.exec(QStringLiteral("SELECT COUNT(*), MIN(UserID), MAX(UserID) FROM TLog")) && rows.next());
        EXPECT_EQ(rows.value(1).toInt(), 1);
        EXPECT_GE(rows.value(2).toInt(), beforeBackup);
        EXPECT_LE(rows.value(2).toInt(), afterBackup);
        EXPECT_EQ(rows.value(0).toInt(), rows.value(2).toInt());
        QSqlQuery jobs(db);
        ASSERT_TRUE(jobs.exec(QStringLiteral("SELECT JOBName FROM TJob")) && jobs.next());
        EXPECT_EQ(jobs.value(0).toString(), QStringLiteral("Clerk"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

TEST_F(SiteCommands, RestoreKeepsAFolderWithDataUnlessForced)
{
    // Backs up first, then adds a file and a job that the restore must discard.
    ASSERT_EQ(admin(site.path(), {QStringLiteral("backup"), archive()}).exitCode, 0);
    ASSERT_TRUE(writeFile(site.filePath(QStringLiteral("FILES/later.txt")), "after the backup"));
    ASSERT_EQ(admin(site.path(), {QStringLiteral("job"), QStringLiteral("add"), QStringLiteral("Later")}).exitCode, 0);

    // Restoring into a folder that already has data is refused with exit code 1, and the new file
    // survives.
    const Outcome refused = admin(site.path(), {QStringLiteral("restore"), archive()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, english(siteText::FolderHasData) + u'\n');
    EXPECT_TRUE(QFileInfo::exists(site.filePath(QStringLiteral("FILES/later.txt"))));

    // With --force the folder is replaced: the later file is gone, and only the job from before
    // the backup is listed.
    const Outcome forced = admin(site.path(), {QStringLiteral("restore"), archive(), QStringLiteral("--force")});
    ASSERT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(site.filePath(QStringLiteral("FILES/later.txt"))));
    EXPECT_EQ(readFile(site.filePath(QStringLiteral("FILES/a/plan.doc"))), "first file");
    const Outcome jobs = admin(site.path(), {QStringLiteral("job"), QStringLiteral("list")});
    EXPECT_EQ(jobs.out, QStringLiteral("1\tClerk\n")) << "the job added after the backup is gone";
    // No .tarnly-restore-* working folder may remain after the restore.
    EXPECT_TRUE(
        QDir(site.path()).entryList({QStringLiteral(".tarnly-restore-*")}, QDir::Dirs | QDir::Hidden).isEmpty());
}

TEST_F(SiteCommands, BackupThroughStandardOutputAndInput)
{
    // For a file only the calling shell may write: "admin backup - > FILE", "admin restore - < FILE".
    const Outcome backup = admin(site.path(), {QStringLiteral("backup"), QStringLiteral("-")}, {}, archive());
    // With "-" the archive went to standard output, which admin() redirected into the archive
    // file.
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    QTemporaryDir restored;
    // The restore reads the same file as standard input.
    const Outcome restore = admin(restored.path(), {QStringLiteral("restore"), QStringLiteral("-")}, archive());
    ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    EXPECT_EQ(folderbackup::integrityCheck(restored.filePath(QStringLiteral("Tarnly.db"))), QStringLiteral("ok"));
    EXPECT_EQ(readFile(restored.filePath(QStringLiteral("FILES/a/plan.doc"))), "first file");
    // Neither folder may keep any .tarnly-* entry once the commands finish.
    for (const QString &folder : {site.path(), restored.path()}) {
        EXPECT_TRUE(QDir(folder).entryList({QStringLiteral(".tarnly-*")}, QDir::AllEntries | QDir::Hidden).isEmpty())
            << "nothing is left behind in " << folder.toStdString();
    }
}

TEST_F(SiteCommands, RefusesArchivesThatAreNotPlainBackups)
{
    // A link in the archive could point the restore anywhere; a file that is not an archive at all.
    QTemporaryDir made;
    // Builds an archive whose FILES entry is a symbolic link to /etc, using the system tar.
    ASSERT_TRUE(writeFile(made.filePath(QStringLiteral("database.db")), "x"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc"), made.filePath(QStringLiteral("FILES"))));
    const QString withLink = elsewhere.filePath(QStringLiteral("link.tar.gz"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("tar"),
                                {QStringLiteral("-czf"), withLink, QStringLiteral("-C"), made.path(),
                                 QStringLiteral("database.db"), QStringLiteral("FILES")}),
              0);
    // A text file with an archive's name, to check that content is inspected rather than the name.
    const QString notAnArchive = elsewhere.filePath(QStringLiteral("text.tar.gz"));
    ASSERT_TRUE(writeFile(notAnArchive, "not an archive"));
    // Each archive must be refused with exit code 1 and an ArchiveDamaged message, and no database
    // may be created in the target.
    for (const QString &archive : {withLink, notAnArchive}) {
        QTemporaryDir target;
        const Outcome outcome = admin(target.path(), {QStringLiteral("restore"), archive});
        EXPECT_EQ(outcome.exitCode, 1) << archive.toStdString();
        EXPECT_TRUE(outcome.err.startsWith(english(siteText::ArchiveDamaged))) << outcome.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target.filePath(QStringLiteral("Tarnly.db"))));
    }
}

TEST_F(SiteCommands, BackupOfAnotherEngineNamesTheStandardTools)
{
    // Overwrites Server.ini with a different DBType; the backup must refuse, and no archive file
    // may appear.
    ASSERT_TRUE(writeFile(site.filePath(QStringLiteral("Server.ini")), "[DATABASE SERVER]\r\nDBType=5\r\n"));
    const Outcome outcome = admin(site.path(), {QStringLiteral("backup"), archive()});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.err, english(siteText::BackupSqliteOnly) + u'\n');
    EXPECT_FALSE(QFileInfo::exists(archive()));
}

} // namespace
