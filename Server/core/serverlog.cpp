#include "serverlog.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>

#include <cstdio>

ServerLog::ServerLog(const QString &folder)
    : m_folder(folder)
{
}

void ServerLog::setMirrorToStderr(bool on)
{
    QMutexLocker locker(&m_lock);
    m_mirror = on;
}

QString ServerLog::fileFor(const QDate &day) const
{
    return QDir(m_folder).filePath(QStringLiteral("Logs/") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log"));
}

QByteArray ServerLog::formatLine(const QDateTime &when, const QString &text)
{
    return '[' + when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() + "] " + text.toUtf8() + "\r\n";
}

void ServerLog::write(const QString &text)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray line = formatLine(now, text);
    QMutexLocker locker(&m_lock);
    QDir(m_folder).mkpath(QStringLiteral("Logs"));
    QFile file(fileFor(now.date()));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line);
    if (m_mirror) {
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
    }
}
