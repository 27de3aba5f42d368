/*
 * Backs up and restores a server folder that uses SQLite. It runs the tar program and opens the
 * database file on short-lived connections of its own. backup has the database write a consistent
 * copy of itself into a temporary folder beside the archive, packs that copy with Server.ini and
 * FILES, and moves the finished archive into place. restore locks the folder against a server,
 * checks the archive's members before extracting them into a temporary folder inside the target,
 * checks the extracted database, and only then replaces the folder's files. Both leave their
 * temporary folder to QTemporaryDir, which deletes it when the function returns.
 */
#include "folderbackup.h"

#include "sitetexts.h"

#include "serverconfig.h"
#include "serverpeer.h"
#include "texts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

namespace folderbackup {

namespace {

const QString kFiles = QStringLiteral("FILES");
const QString kIni = QStringLiteral("Server.ini");

// ok is true only when tar started, ended normally and returned 0; output holds tar's output with
// stdout and stderr merged.
struct ProcessResult {
    bool ok = false;
    QString output;
};

ProcessResult runTar(const QStringList &arguments)
{
    QProcess tar;
    // Errors and listings come back in one stream, which callers either show or split into lines.
    tar.setProcessChannelMode(QProcess::MergedChannels);
    tar.start(QStringLiteral("tar"), arguments);
    // tar ends by itself: after the last member, or at the first error.
    const bool finished = tar.waitForStarted() && tar.waitForFinished(-1);
    ProcessResult result;
    result.output = QString::fromLocal8Bit(tar.readAll()).trimmed();
    result.ok = finished && tar.exitStatus() == QProcess::NormalExit && tar.exitCode() == 0;
    // When tar could not even be started it gives no output, so Qt's description of the failure
    // takes its place.
    if (!finished && result.output.isEmpty())
        result.output = tar.errorString();
    return result;
}

// Runs statement on its own connection to the file; the first column of each row, joined.
QString singleColumn(const QString &databaseFile, const QString &statement, const QVariant &value, bool readOnly)
{
    // A fresh unique connection name on every call keeps calls from clashing with each other or
    // with a connection already open in the process.
    const QString name = QStringLiteral("tarnly-backup-") + QUuid::createUuid().toString(QUuid::Id128);
    QString answer;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databaseFile);
        // The busy timeout lets a statement wait up to 30 seconds for a lock held by a running
        // server, instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000")
                             + (readOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
        if (!db.open()) {
            // Errors come back through the same string as results. Callers tell them apart by what
            // success looks like: empty for VACUUM INTO and "ok" for the integrity check.
            answer = db.lastError().text();
        } else {
            QSqlQuery query(db);
            query.prepare(statement);
            if (value.isValid())
                query.addBindValue(value);
            if (!query.exec()) {
                answer = query.lastError().text();
            } else {
                QStringList rows;
                while (query.next())
                    rows.append(query.value(0).toString());
                answer = rows.join(u'\n');
            }
        }
        // The inner block destroys db and query before removeDatabase, since Qt expects no
        // QSqlDatabase or QSqlQuery to remain on a connection when it is removed.
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return answer;
}

// VACUUM INTO yields no rows, so any text from singleColumn is an error. The copy must also exist
// as a file afterwards. The source is opened read-only, and the copy is a separate file.
bool snapshot(const QString &databaseFile, const QString &copy, QString *error)
{
    *error = singleColumn(databaseFile, QStringLiteral("VACUUM INTO ?"), copy, true);
    return error->isEmpty() && QFileInfo(copy).isFile();
}

// Only plain files and folders, each inside the archive: no links, devices or ".." members.
bool membersAreSafe(const QString &archive, QString *error)
{
    // Two listings: the plain one gives the member names, and the verbose one starts each line
    // with the member's type, '-' for a file and 'd' for a folder.
    const ProcessResult names =
        runTar({QStringLiteral("--list"), QStringLiteral("--gzip"), QStringLiteral("--file"), archive});
    const ProcessResult long_ = runTar({QStringLiteral("--list"), QStringLiteral("--verbose"), QStringLiteral("--gzip"),
                                        QStringLiteral("--file"), archive});
    if (!names.ok || !long_.ok) {
        *error = names.ok ? long_.output : names.output;
        return false;
    }
    for (const QString &line : long_.output.split(u'\n', Qt::SkipEmptyParts)) {
        // Any other type character, such as a link or a device, refuses the archive, and the
        // offending line becomes the error.
        if (!line.startsWith(u'-') && !line.startsWith(u'd')) {
            *error = line;
            return false;
        }
    }
    for (const QString &name : names.output.split(u'\n', Qt::SkipEmptyParts)) {
        // An absolute name, or any path part equal to "..", would land outside the folder it is
        // extracted into. For example, "a/../../b" splits into a, .., .., b.
        if (name.startsWith(u'/') || name.split(u'/').contains(QStringLiteral(".."))) {
            *error = name;
            return false;
        }
    }
    return true;
}

bool folderHasEntries(const QString &path)
{
    // Hidden entries count, so a folder holding only dot files still counts as holding data.
    return !QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// The database file and what SQLite keeps beside it; a stale journal would be applied to the
// restored file.
void removeDatabaseFiles(const QString &databaseFile)
{
    // Files that are absent are passed over, since QFile::remove just returns false for them.
    for (const QString &suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(databaseFile + suffix);
}

} // namespace

QString integrityCheck(const QString &databaseFile)
{
    // Nothing is bound. SQLite answers with a single row "ok" when it finds no problem, and
    // restore compares against exactly that.
    return singleColumn(databaseFile, QStringLiteral("PRAGMA integrity_check"), {}, true);
}

AdminResult backup(const TServerConfig &config, const QString &archive, int languageBase)
{
    const auto text = [languageBase](int n) { return texts::text(languageBase, n); };
    // Only the SQLite engine keeps its data in a single file to snapshot; other engines are
    // refused before anything is written.
    if (config.engine() != DbEngine::SQLite)
        return AdminResult::refused(text(siteText::BackupSqliteOnly));
    const QString databaseFile = config.absolutePath(config.sqliteFileName);
    if (!QFileInfo(databaseFile).isFile())
        return AdminResult::refused(text(siteText::NoDatabaseFile) + databaseFile);

    const QFileInfo target(archive);
    // Staging beside the target keeps the archive being built on the same file system, so the
    // final rename moves it rather than copying it, and a failed tar never writes to the target
    // name.
    QTemporaryDir staging(target.absoluteDir().filePath(QStringLiteral(".tarnly-backup-XXXXXX")));
    if (!staging.isValid())
        return AdminResult::failed(text(siteText::ArchiveNotWritten) + target.absolutePath());
    QString error;
    const QString copy = staging.filePath(QString::fromLatin1(kDatabaseMember));
    if (!snapshot(databaseFile, copy, &error))
        return AdminResult::failed(text(siteText::ArchiveNotWritten) + error);

    // The first -C takes database.db from staging. The second switches to the server folder for
    // the optional members appended below, which are named only when they exist, since tar fails
    // on a missing member.
    QStringList arguments{QStringLiteral("--create"),
                          QStringLiteral("--gzip"),
                          QStringLiteral("--format=posix"),
                          QStringLiteral("--file"),
                          staging.filePath(QStringLiteral("archive.tar.gz")),
                          QStringLiteral("-C"),
                          staging.path(),
                          QString::fromLatin1(kDatabaseMember),
                          QStringLiteral("-C"),
                          config.folder};
    if (QFileInfo::exists(QDir(config.folder).filePath(kIni)))
        arguments.append(kIni);
    if (QFileInfo(QDir(config.folder).filePath(kFiles)).isDir())
        arguments.append(kFiles);
    // The archive holds Server.ini with its passwords: readable by its owner only.
    if (const ProcessResult tar = runTar(arguments); !tar.ok)
        return AdminResult::failed(text(siteText::ArchiveNotWritten) + tar.output);
    QFile made(staging.filePath(QStringLiteral("archive.tar.gz")));
    made.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // QFile::rename does not overwrite an existing file, so an older archive at the target name is
    // removed first.
    QFile::remove(target.absoluteFilePath());
    if (!made.rename(target.absoluteFilePath()))
        return AdminResult::failed(text(siteText::ArchiveNotWritten) + made.errorString());
    return AdminResult::done();
}

AdminResult restore(const QString &folder, const QString &archive, bool force, int languageBase)
{
    const auto text = [languageBase](int n) { return texts::text(languageBase, n); };
    // Held while restoring, so that a server on this folder is seen and none starts meanwhile.
    QLockFile serverLock(serverpeer::lockPath(folder));
    // The folder is created first when missing. tryLock(0) gives up at once rather than waiting;
    // either failure is reported as a running server.
    if (!QDir().mkpath(folder) || !serverLock.tryLock(0))
        return AdminResult::refused(text(siteText::ServerRunning));

    QString error;
    // Members are checked before anything is extracted. A missing archive file is refused with the
    // same text and an empty detail.
    if (!QFileInfo(archive).isFile() || !membersAreSafe(archive, &error))
        return AdminResult::refused(text(siteText::ArchiveDamaged) + error);
    // Staging inside the folder keeps every later rename on one file system.
    QTemporaryDir staging(QDir(folder).filePath(QStringLiteral(".tarnly-restore-XXXXXX")));
    if (!staging.isValid())
        return AdminResult::failed(text(siteText::ArchiveDamaged) + folder);
    // With these two options, extracted files belong to the restoring user and get the usual
    // permission mask rather than the owner and modes stored in the archive.
    if (const ProcessResult tar = runTar({QStringLiteral("--extract"), QStringLiteral("--gzip"),
                                          QStringLiteral("--file"), archive, QStringLiteral("-C"), staging.path(),
                                          QStringLiteral("--no-same-owner"), QStringLiteral("--no-same-permissions")});
        !tar.ok) {
        return AdminResult::refused(text(siteText::ArchiveDamaged) + tar.output);
    }
    const QString restoredDatabase = staging.filePath(QString::fromLatin1(kDatabaseMember));
    if (!QFileInfo(restoredDatabase).isFile())
        return AdminResult::refused(text(siteText::ArchiveDamaged) + QString::fromLatin1(kDatabaseMember));
    // Only the exact answer "ok" passes. Anything else, whether a list of problems or an open
    // error, is shown after the text.
    if (const QString check = integrityCheck(restoredDatabase); check != QLatin1String("ok"))
        return AdminResult::refused(text(siteText::ArchiveDamaged) + check);

    const QString ini = TServerConfig::iniPath(folder);
    const bool keepIni = QFileInfo::exists(ini);
    // The folder's own Server.ini wins. Only when the folder has none does the archive's copy
    // decide the engine and the database file name.
    const TServerConfig config = TServerConfig::load(keepIni ? ini : staging.filePath(kIni));
    if (config.engine() != DbEngine::SQLite)
        return AdminResult::refused(text(siteText::BackupSqliteOnly));
    // A relative file name is resolved against the folder, and an absolute one is kept as it is.
    const QString databaseFile = QDir(folder).absoluteFilePath(QDir::fromNativeSeparators(config.sqliteFileName));
    const QString files = QDir(folder).filePath(kFiles);
    // A database file of size zero counts as holding no data, so on its own it does not require
    // force.
    const bool hasData =
        (QFileInfo(databaseFile).isFile() && QFileInfo(databaseFile).size() > 0) || folderHasEntries(files);
    if (hasData && !force)
        return AdminResult::refused(text(siteText::FolderHasData));

    // From here on the folder itself is changed, starting with Server.ini, which is moved in only
    // when the folder had none.
    if (!keepIni && !QFile::rename(staging.filePath(kIni), ini))
        return AdminResult::failed(text(siteText::ArchiveNotWritten) + ini);
    // The old files are removed before the rename because QFile::rename does not overwrite. The
    // database's folder is created in case the configured name points into a subfolder.
    removeDatabaseFiles(databaseFile);
    QDir().mkpath(QFileInfo(databaseFile).absolutePath());
    if (!QFile::rename(restoredDatabase, databaseFile))
        return AdminResult::failed(text(siteText::ArchiveNotWritten) + databaseFile);
    // The old files go into the staging folder, which is removed at the end.
    if (QFileInfo::exists(files) && !QDir().rename(files, staging.filePath(QStringLiteral("replaced-FILES"))))
        return AdminResult::failed(text(siteText::ArchiveNotWritten) + files);
    const QString restoredFiles = staging.filePath(kFiles);
    // An archive without FILES still leaves an empty FILES folder in place.
    if (QFileInfo(restoredFiles).isDir() ? !QDir().rename(restoredFiles, files) : !QDir().mkpath(files))
        return AdminResult::failed(text(siteText::ArchiveNotWritten) + files);
    return AdminResult::done();
}

} // namespace folderbackup
