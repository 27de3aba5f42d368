#pragma once

#include <QDateTime>
#include <QMutex>
#include <QString>

// The daily log: <folder>/Logs/yyyy-mm-dd.log, one "[yyyy-mm-dd hh:mm:ss] text" line per call,
// ended by CR LF. Any thread may write; lines never mix. The log never stops the server, so
// every error is ignored.
class ServerLog
{
public:
    explicit ServerLog(const QString &folder);

    // Headless servers also show every line on standard error.
    void setMirrorToStderr(bool on);

    void write(const QString &text);

    QString fileFor(const QDate &day) const;
    // Control characters (line ends included) appear as \xNN, so that no text, wherever it came
    // from, can end a line early or forge another.
    static QByteArray formatLine(const QDateTime &when, const QString &text);
    static QString escaped(const QString &text);

private:
    const QString m_folder;
    bool m_mirror = false;
    QMutex m_lock;
};
