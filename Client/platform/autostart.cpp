/*
 * Manages the desktop session's auto-start entry for the program as a .desktop file in the user's
 * config folder. Writing prefers a copy of an installed menu entry whose Exec resolves to the same
 * executable, and adds only the auto-start flag after its group header. Without such an entry it
 * writes a minimal one of its own. The file goes through QSaveFile, so a failed write leaves any
 * earlier entry in place.
 */
#include "autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

namespace {
// Exec keys quote arguments with double quotes; these characters are escaped inside them.
QString quotedExec(const QString &path)
{
    // The backslash is escaped first, so the backslashes added for the other characters are not
    // escaped again; a path /opt/a"b comes out as "/opt/a\"b" with the outer quotes.
    QString escaped = path;
    for (const QString &c : {QStringLiteral("\\"), QStringLiteral("\""), QStringLiteral("`"), QStringLiteral("$")})
        escaped.replace(c, QStringLiteral("\\") + c);
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}
// The menu entry that starts this program where it was installed with one: the session then
// starts it as the menu does, with its name, icon and translations.
QByteArray installedEntry(const QString &programPath)
{
    // canonicalFilePath resolves links and is empty for a file that does not exist, in which case
    // no entry can match.
    const QString program = QFileInfo(programPath).canonicalFilePath();
    if (program.isEmpty())
        return {};
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files);
        for (const QFileInfo &entry : entries) {
            QFile file(entry.filePath());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // Only the first 64 KiB are searched, and the key must follow a newline, so an Exec on
            // the file's very first line is not found.
            const QByteArray content = file.read(64 * 1024);
            const qsizetype exec = content.indexOf("\nExec=");
            if (exec < 0)
                continue;
            qsizetype end = content.indexOf('\n', exec + 1);
            if (end < 0)
                end = content.size();
            const QByteArray line = content.mid(exec + 6, end - exec - 6);
            // Only the command word counts: Exec=client --minimized yields client, which has no
            // slash and is therefore looked up on PATH.
            const QString command = QString::fromUtf8(line.split(' ').first()).trimmed();
            const QString found = command.contains(u'/') ? command : QStandardPaths::findExecutable(command);
            if (!found.isEmpty() && QFileInfo(found).canonicalFilePath() == program)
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
    // A found entry keeps all its own keys, and the flag goes directly after the group header
    // line.
    if (entry.contains(group)) {
        entry.insert(entry.indexOf(group) + group.size(), "X-GNOME-Autostart-enabled=true\n");
    } else {
        entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nX-GNOME-Autostart-enabled=true\n")
                    .arg(title, quotedExec(programPath))
                    .toUtf8();
    }
    file.write(entry);
    // The old file is replaced only when commit succeeds.
    return file.commit();
}

bool removeAutostartEntry(const QString &name)
{
    const QString path = autostartEntryPath(name);
    // An entry that is already absent counts as removed.
    return !QFile::exists(path) || QFile::remove(path);
}

bool hasAutostartEntry(const QString &name)
{
    return QFile::exists(autostartEntryPath(name));
}

} // namespace platform
