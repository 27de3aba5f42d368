#include "autostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace platform {

namespace {
// Exec keys quote arguments with double quotes; these characters are escaped inside them.
QString quotedExec(const QString &path)
{
    QString escaped = path;
    for (const QString &c : {QStringLiteral("\\"), QStringLiteral("\""), QStringLiteral("`"), QStringLiteral("$")})
        escaped.replace(c, QStringLiteral("\\") + c);
    return QLatin1Char('"') + escaped + QLatin1Char('"');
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
    const QString entry =
        QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nX-GNOME-Autostart-enabled=true\n")
            .arg(title, quotedExec(programPath));
    file.write(entry.toUtf8());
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
    const QString exec = QStringLiteral("Exec=") + quotedExec(programPath);
    // Entries are small; a bounded read keeps a strange file from being read whole.
    const QStringList lines = QString::fromUtf8(file.read(64 * 1024)).split(u'\n');
    return std::any_of(lines.cbegin(), lines.cend(), [&exec](const QString &line) { return line.trimmed() == exec; });
}

} // namespace platform
