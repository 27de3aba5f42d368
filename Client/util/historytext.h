#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>

// One received message as the history file records it.
struct HistoryMessage {
    qint32 id = 0;
    QString fromObj;
    QString title;
    QString content;
    QString trueFileName;
    QString fileName;
    QDateTime sendDateTime;
};

namespace historytext {

// Text safe inside an attribute value or element of the history file: XML special characters
// and line breaks become references, characters XML forbids are dropped, and characters that a
// strict "gb2312" reader cannot decode become numeric references, so every XML parser reads it.
QString escaped(QStringView text);

// The two declaration lines and the Log start tag, each ended by CR LF, in GBK.
QByteArray fileHead(qint32 firstSessionId, qint32 lastSessionId);

// The Log end tag that closes the file, ended by CR LF.
QByteArray fileTail();

// One Message element followed by CR LF, in GBK.
QByteArray messageElement(const HistoryMessage &message);

} // namespace historytext
