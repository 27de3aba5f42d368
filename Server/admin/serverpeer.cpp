#include "serverpeer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <csignal>

namespace serverpeer {

QString lockPath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("Server.lock"));
}

bool requestReload(const QString &folder)
{
    QLockFile lock(lockPath(folder));
    qint64 pid = 0;
    QString hostName;
    QString application;
    if (!lock.getLockInfo(&pid, &hostName, &application) || pid <= 0 || hostName != QSysInfo::machineHostName())
        return false;
    // A stale lock may name a process that is now something else: signal only this program.
    const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath();
    if (program.isEmpty() || program != QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath())
        return false;
    return ::kill(pid_t(pid), SIGHUP) == 0;
}

} // namespace serverpeer
