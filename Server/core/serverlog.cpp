/*
 * Appends timestamped, escaped lines to a per-day file in the folder's Logs directory, and
 * optionally copies each line to standard error.
 */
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
    return QDir(m_folder).filePath(QStringLiteral("Logs/") + day.toString(QStringLiteral("yyyy-MM-dd"))
                                   + QStringLiteral(".log"));
}

QString ServerLog::escaped(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // NEL, LINE SEPARATOR and PARAGRAPH SEPARATOR end lines in some readers, so they are
        // escaped together with C0 controls and DEL.
        const bool breaksLines = code == 0x85 || code == 0x2028 || code == 0x2029;
        // A tab (0x09) becomes \x09, while U+2028 becomes \x2028, because codes above 0xff take
        // four hex digits.
        if (code < 0x20 || code == 0x7f || breaksLines)
            result += QStringLiteral("\\x%1").arg(uint(code), code > 0xff ? 4 : 2, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result;
}

QByteArray ServerLog::formatLine(const QDateTime &when, const QString &text)
{
    return '[' + when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() + "] " + escaped(text).toUtf8() + "\r\n";
}

void ServerLog::write(const QString &text)
{
    // The time is read and the line formatted before locking, so the lock covers only the file
    // work. Each line lands in the file for its own timestamp's day.
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray line = formatLine(now, text);
    QMutexLocker locker(&m_lock);
    // The Logs folder is created on every write, so a deleted folder comes back. A failed open
    // loses only the file copy, and the mirror still prints.
    QDir(m_folder).mkpath(QStringLiteral("Logs"));
    QFile file(fileFor(now.date()));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line);
    if (m_mirror) {
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
    }
}
