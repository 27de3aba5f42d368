#pragma once

#include "historytext.h"
#include "records.h"

#include <QFile>
#include <QString>

// The per-user history file of received messages. Appending rewrites only the file's end, so a
// large history costs no more per message than a small one.
class MessageHistory
{
public:
    MessageHistory(QString msgPath, QString loginName, qint32 userId);

    QString filePath() const;

    // Creates the folder and the file when missing. False when the message could not be logged.
    bool append(const HistoryMessage &message);

private:
    bool create(const HistoryMessage &message) const;
    bool appendTo(QFile &file, const HistoryMessage &message) const;
    bool setAside() const;

    QString m_msgPath;
    QString m_loginName;
    qint32 m_userId;
};

HistoryMessage historyMessageFrom(const TCBMsg &message);

// Logs one received message for the logged-in user (login name, Employee ID); failures are left
// to the return value, the caller goes on either way.
bool SaveMsg(const QString &msgPath, const QString &loginName, qint32 userId, const TCBMsg &message);
