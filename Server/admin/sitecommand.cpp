/*
 * Parses and runs the site commands of the admin command line: backup, restore and migrate. split
 * separates the words into operands, flag options and the value of --to; handles tests them
 * without side effects, and run checks which options fit the command before it dispatches to
 * backup, restore or migrate. An archive given as "-" passes through a temporary folder inside the
 * site folder: it is copied to standard output after a backup, or from standard input before a
 * restore. Failures go to the error stream and return AdminCommand::Refused; misuse prints the
 * help and returns Usage.
 */
#include "sitecommand.h"

#include "admincommand.h"
#include "databasemigration.h"
#include "folderbackup.h"
#include "sitetexts.h"

#include "serverconfig.h"
#include "serverlog.h"
#include "texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace {

// The first operand must be one of these for handles to claim the arguments.
const QStringList kCommands{QStringLiteral("backup"), QStringLiteral("restore"), QStringLiteral("migrate")};

// The words that are not options, and the options, of the command line after "admin".
struct Words {
    QStringList operands;
    QStringList flags;
    QString to;
    QString error;
};

// "--to X" and "--to=X" both set to, and a later one replaces an earlier one. Any other word
// starting with "--" is a flag and everything else is an operand. Example: "restore a.tgz --force"
// gives operands restore and a.tgz, and the flag --force. A trailing "--to" with no value sets
// error instead.
Words split(const QStringList &arguments)
{
    Words words;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &word = arguments[i];
        if (word == QLatin1String("--to")) {
            if (i + 1 == arguments.size())
                words.error = QStringLiteral("option --to needs a value");
            else
                words.to = arguments[++i];
        } else if (word.startsWith(QLatin1String("--to="))) {
            words.to = word.mid(5);
        } else if (word.startsWith(QLatin1String("--"))) {
            words.flags.append(word);
        } else {
            words.operands.append(word);
        }
    }
    return words;
}

// To the end of from; a pipe's read waits for data and is empty at its end.
bool copyAll(QFile &from, QFile &to)
{
    for (;;) {
        // Reads at most 64 KiB at a time. An empty chunk means either the end or a read error,
        // which error() tells apart, and only a successful flush of the destination counts as
        // success.
        const QByteArray chunk = from.read(1 << 16);
        if (chunk.isEmpty())
            return from.error() == QFileDevice::NoError && to.flush();
        // A short write is a failure, so a full disk is not reported as a written archive.
        if (to.write(chunk) != chunk.size())
            return false;
    }
}

// A folder for the archive that passes through standard input or output.
std::unique_ptr<QTemporaryDir> pipeFolder(const QString &folder)
{
    // The XXXXXX becomes a unique suffix. The folder is removed when the returned object is
    // destroyed, so callers keep it for as long as the archive inside is needed.
    return std::make_unique<QTemporaryDir>(QDir(folder).filePath(QStringLiteral(".tarnly-pipe-XXXXXX")));
}

} // namespace

SiteCommand::SiteCommand(QString folder, int languageBase, QTextStream &out, QTextStream &err)
    : m_out(out)
    , m_err(err)
    , m_folder(std::move(folder))
    , m_languageBase(languageBase)
{
}

bool SiteCommand::handles(const QStringList &arguments)
{
    const Words words = split(arguments);
    // A "-h" or "--help" anywhere makes this false, so a help request is never run as a command.
    return !words.operands.isEmpty() && kCommands.contains(words.operands.first())
        && !arguments.contains(QStringLiteral("--help")) && !arguments.contains(QStringLiteral("-h"));
}

QString SiteCommand::helpText()
{
    return QStringLiteral(
        "\n"
        "The site's folder and database:\n"
        "  admin backup FILE                         (SQLite: the database and FILES in one archive; -: to output)\n"
        "  admin restore FILE [--force]              (into a stopped server's folder; -: from input)\n"
        "  admin migrate --to FOLDER-OR-INI          (every table into the database named there)\n");
}

QString SiteCommand::text(int n) const
{
    return texts::text(m_languageBase, n);
}

int SiteCommand::usage(const QString &error)
{
    // Prints AdminCommand's full help after the message.
    m_err << error << "\n\n" << AdminCommand::helpText() << Qt::flush;
    return AdminCommand::Usage;
}

int SiteCommand::run(const QStringList &arguments)
{
    // Relies on handles having been true, because words.operands.first() needs at least one
    // operand.
    const Words words = split(arguments);
    if (!words.error.isEmpty())
        return usage(words.error);
    const QString command = words.operands.first();
    // Only restore accepts a flag, and only --force. For example, "admin backup x.tgz --force"
    // ends in "option --force does not apply to: admin backup".
    QStringList allowedFlags;
    if (command == QLatin1String("restore"))
        allowedFlags.append(QStringLiteral("--force"));
    for (const QString &flag : words.flags) {
        if (!allowedFlags.contains(flag))
            return usage(QStringLiteral("option %1 does not apply to: admin %2").arg(flag, command));
    }
    if (command == QLatin1String("migrate")) {
        // migrate takes no file operand, only --to, so "admin migrate x --to y" is refused.
        if (words.operands.size() != 1 || words.to.isEmpty())
            return usage(QStringLiteral("usage: admin migrate --to FOLDER-OR-INI"));
        return migrate(words.to);
    }
    // backup and restore need exactly one FILE and refuse --to.
    if (!words.to.isEmpty() || words.operands.size() != 2)
        return usage(QStringLiteral("usage: admin %1 FILE").arg(command));
    if (command == QLatin1String("backup"))
        return backup(words.operands[1]);
    return restore(words.operands[1], words.flags.contains(QStringLiteral("--force")));
}

int SiteCommand::backup(const QString &archive)
{
    const TServerConfig config = TServerConfig::load(TServerConfig::iniPath(m_folder));
    // "-": to standard output, for a file that only the calling shell may write.
    const bool toOutput = archive == QLatin1String("-");
    // For "-", the archive is first built as a named file in a temporary folder, because
    // folderbackup::backup takes a file path; it is then streamed.
    const std::unique_ptr<QTemporaryDir> piped = toOutput ? pipeFolder(m_folder) : nullptr;
    const QString file = toOutput ? piped->filePath(QStringLiteral("archive.tar.gz")) : archive;
    const AdminResult result = folderbackup::backup(config, file, m_languageBase);
    if (!result) {
        m_err << result.message << Qt::endl;
        return AdminCommand::Refused;
    }
    if (toOutput) {
        QFile made(file);
        QFile out;
        if (!made.open(QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly) || !copyAll(made, out)) {
            // The message ends with "-", the name the archive was given.
            m_err << text(siteText::ArchiveNotWritten) << '-' << Qt::endl;
            return AdminCommand::Refused;
        }
        // No message on success here, so standard output holds only the archive's bytes.
        return AdminCommand::Done;
    }
    // The archive's absolute path is reported, whatever form the given path had.
    m_err << text(siteText::BackupWritten) << QFileInfo(archive).absoluteFilePath() << Qt::endl;
    return AdminCommand::Done;
}

int SiteCommand::restore(const QString &archive, bool force)
{
    // "-": from standard input, kept in the folder until the restore ends.
    std::unique_ptr<QTemporaryDir> piped;
    QString file = archive;
    if (archive == QLatin1String("-")) {
        // The site folder may not exist yet, and the temporary folder is created inside it.
        QDir().mkpath(m_folder);
        piped = pipeFolder(m_folder);
        file = piped->filePath(QStringLiteral("archive.tar.gz"));
        QFile in;
        QFile copy(file);
        // Standard input is copied in full before the restore starts. A read or write failure is
        // reported as a damaged archive named "-".
        if (!in.open(stdin, QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly) || !copyAll(in, copy)) {
            m_err << text(siteText::ArchiveDamaged) << '-' << Qt::endl;
            return AdminCommand::Refused;
        }
    }
    // piped stays alive until this function returns, so the copied archive exists for the whole
    // restore.
    const AdminResult result = folderbackup::restore(m_folder, file, force, m_languageBase);
    if (!result) {
        m_err << result.message << Qt::endl;
        return AdminCommand::Refused;
    }
    m_err << text(siteText::Restored) << m_folder << Qt::endl;
    return AdminCommand::Done;
}

int SiteCommand::migrate(const QString &target)
{
    // A folder names its own Server.ini through iniPath; any other path is taken as the ini file
    // itself.
    const QString ini = QFileInfo(target).isDir() ? TServerConfig::iniPath(target) : target;
    if (!QFileInfo(ini).isFile())
        return usage(QStringLiteral("no Server.ini at ") + ini);
    const TServerConfig from = TServerConfig::load(TServerConfig::iniPath(m_folder));
    const TServerConfig to = TServerConfig::load(ini);
    // Failures are written to the site folder's server log as well as to the error stream.
    ServerLog log(m_folder);
    const databasemigration::Outcome outcome = databasemigration::migrate(from, to, m_languageBase);
    if (!outcome.result) {
        log.write(outcome.result.message);
        m_err << outcome.result.message << Qt::endl;
        return AdminCommand::Refused;
    }
    // Migrated's text takes the row count first and the table count second.
    m_err << text(siteText::Migrated).arg(outcome.rows).arg(outcome.tables) << Qt::endl;
    return AdminCommand::Done;
}
