#include "autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

namespace {
// A program's path for comparing: links resolved where it exists.
QString sameProgramPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

// Exec keys quote arguments with double quotes; these characters are escaped inside them.
QString quotedExec(const QString &path)
{
    QString escaped = path;
    for (const QString &c : {QStringLiteral("\\"), QStringLiteral("\""), QStringLiteral("`"), QStringLiteral("$")})
        escaped.replace(c, QStringLiteral("\\") + c);
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}
// The program an entry's Exec key starts: its first word, unquoted, found on PATH when it names
// no folder; a path that exists is taken with its links resolved.
QString execProgram(const QByteArray &content)
{
    const qsizetype exec = content.indexOf("\nExec=");
    if (exec < 0)
        return {};
    qsizetype end = content.indexOf('\n', exec + 1);
    if (end < 0)
        end = content.size();
    const QString line = QString::fromUtf8(content.mid(exec + 6, end - exec - 6)).trimmed();
    QString command;
    if (line.startsWith(u'"')) {
        for (qsizetype i = 1; i < line.size() && line[i] != u'"'; ++i)
            command += line[i] == u'\\' && i + 1 < line.size() ? line[++i] : line[i];
    } else {
        command = line.section(u' ', 0, 0);
    }
    const QString found = command.contains(u'/') ? command : QStandardPaths::findExecutable(command);
    return sameProgramPath(found);
}

// The menu entry that starts this program where it was installed with one: the session then
// starts it as the menu does, with its name, icon and translations.
QByteArray installedEntry(const QString &programPath)
{
    const QString program = sameProgramPath(programPath);
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files);
        for (const QFileInfo &entry : entries) {
            QFile file(entry.filePath());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray content = file.read(64 * 1024);
            if (!program.isEmpty() && execProgram(content) == program)
                return content;
        }
    }
    return {};
}

} // namespace

QString autostartEntryPath(const QString &name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/")
        + name + QStringLiteral(".desktop");
}

bool writeAutostartEntry(const QString &name, const QString &title, const QString &programPath)
{
    const QString path = autostartEntryPath(name);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QByteArray entry = installedEntry(programPath);
    const QByteArray group = "[Desktop Entry]\n";
    if (entry.contains(group)) {
        entry.insert(entry.indexOf(group) + group.size(), "X-GNOME-Autostart-enabled=true\n");
    } else {
        entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nX-GNOME-Autostart-enabled=true\n")
                    .arg(title, quotedExec(programPath))
                    .toUtf8();
    }
    file.write(entry);
    return file.commit();
}

bool removeAutostartEntry(const QString &name)
{
    const QString path = autostartEntryPath(name);
    return !QFile::exists(path) || QFile::remove(path);
}

bool hasAutostartEntry(const QString &name, const QString &programPath)
{
    QFile file(autostartEntryPath(name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Entries are small; a bounded read keeps a strange file from being read whole.
    return execProgram(file.read(64 * 1024)) == sameProgramPath(programPath);
}

} // namespace platform
