#include "messagehistory.h"

#include "wiredate.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>

namespace {

// Far more than one message's worth of bytes: the end of a well-kept file is always inside it.
constexpr qint64 tailWindow = 64 * 1024;

// The login name only names a file inside the folder; it never steers the path elsewhere.
QString fileNameFor(const QString &loginName)
{
    QString name = loginName;
    for (QChar &c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() == 0)
            c = u'_';
    }
    if (name.startsWith(u'.'))
        name[0] = u'_';
    return name + QStringLiteral(".xml");
}

bool onlyWhitespace(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; });
}

// Where the next Message element goes: at the Log end tag, or, when an interrupted write left the
// file without one, right after the last complete Message. -1 when the file is not a history.
qint64 insertPosition(QFile &file)
{
    const qint64 tailStart = std::max<qint64>(0, file.size() - tailWindow);
    if (!file.seek(tailStart))
        return -1;
    const QByteArray tail = file.read(tailWindow);
    const QByteArray endTag = historytext::fileTail().trimmed();
    const qsizetype logEnd = tail.lastIndexOf(endTag);
    if (logEnd >= 0 && onlyWhitespace(QByteArrayView(tail).sliced(logEnd + endTag.size())))
        return tailStart + logEnd;
    const QByteArray messageEnd("</Message>");
    const qsizetype lastMessage = tail.lastIndexOf(messageEnd);
    if (lastMessage >= 0)
        return tailStart + lastMessage + messageEnd.size();
    return -1;
}

} // namespace

MessageHistory::MessageHistory(QString msgPath, QString loginName, qint32 userId)
    : m_msgPath(std::move(msgPath))
    , m_loginName(std::move(loginName))
    , m_userId(userId)
{
}

QString MessageHistory::filePath() const
{
    return QDir(m_msgPath).filePath(fileNameFor(m_loginName));
}

bool MessageHistory::append(const HistoryMessage &message)
{
    if (!QDir().mkpath(m_msgPath))
        return false;
    QFile file(filePath());
    if (!file.exists() || file.size() == 0)
        return create(message);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    if (appendTo(file, message))
        return true;
    file.close();
    return setAside() && create(message);
}

bool MessageHistory::create(const HistoryMessage &message) const
{
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(historytext::fileHead(m_userId, message.id));
    file.write(historytext::messageElement(message));
    file.write(historytext::fileTail());
    return file.commit();
}

bool MessageHistory::appendTo(QFile &file, const HistoryMessage &message) const
{
    const qint64 position = insertPosition(file);
    if (position < 0 || !file.seek(position))
        return false;
    const QByteArray bytes = historytext::messageElement(message) + historytext::fileTail();
    return file.write(bytes) == bytes.size() && file.resize(position + bytes.size()) && file.flush();
}

// A file that is not a history we can extend is kept for the user under another name, and
// logging starts a fresh file rather than losing every later message.
bool MessageHistory::setAside() const
{
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyyMMddhhmmsszzz");
    return QFile::rename(filePath(), filePath() + u'.' + stamp + QStringLiteral(".bad"));
}

HistoryMessage historyMessageFrom(const TCBMsg &message)
{
    return HistoryMessage{message.id,
                          message.FromObj.text(),
                          message.Title.text(),
                          message.Content.text(),
                          message.TrueFileName.text(),
                          message.FileName.text(),
                          fromWireDate(message.SendDateTime)};
}

bool SaveMsg(const QString &msgPath, const QString &loginName, qint32 userId, const TCBMsg &message)
{
    return MessageHistory(msgPath, loginName, userId).append(historyMessageFrom(message));
}
