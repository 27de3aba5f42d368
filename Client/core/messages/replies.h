#pragma once

#include "records.h"

#include <QString>
#include <QVector>

namespace messages {

// Whom a reply goes to: the employee whose login name is the name; else the one employee whose
// display name it is; else nobody (0), and the message window opens with no recipient.
int replyRecipient(const QString &senderName, const QVector<Employee> &employees);

// The sender name of generated notices: a reply to it does nothing.
inline QString systemSender()
{
    return QStringLiteral("系统");
}

// A link of the rendered history.
struct HistoryLink {
    enum Kind { Other, Reply, Download };
    Kind kind = Other;
    QString name; // Reply: the sender's name, trimmed
    QString title; // Reply: the message title
    QString storedName; // Download: the name in the file store
    QString fileName; // Download: the file's own name
};

// "…userid=<name>title=<title>" is a reply link, "…lid=<stored>fid=<name>" a download link
// (neither key at the very start); percent-escapes are undone.
HistoryLink parseHistoryLink(const QString &address);

} // namespace messages
