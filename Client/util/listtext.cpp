#include "listtext.h"

#include "gbk.h"

#include <QFileInfo>

namespace util {

namespace {

QString textBefore(const QString &text, QChar separator)
{
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? text : text.left(at);
}

} // namespace

QString GetUserName(const QString &listText)
{
    return textBefore(listText, u'(');
}

QString GetJobName(const QString &listText)
{
    return textBefore(listText, u'/');
}

QString SubStr(const QString &text, int n)
{
    if (gbk::encode(text).size() < n)
        return text;

    // Whole characters from the end while they fit into n / 2 bytes; a character that would
    // be cut in half is dropped instead.
    const qsizetype budget = n / 2;
    qsizetype bytes = 0;
    qsizetype start = text.size();
    while (start > 0) {
        qsizetype width = 1;
        if (start >= 2 && text[start - 1].isLowSurrogate() && text[start - 2].isHighSurrogate())
            width = 2;
        const qsizetype charBytes = gbk::encode(QStringView(text).sliced(start - width, width)).size();
        if (bytes + charBytes > budget)
            break;
        bytes += charBytes;
        start -= width;
    }
    return text.sliced(start);
}

QString attachmentName(const QString &localPath)
{
    return SubStr(QFileInfo(localPath).fileName(), 30);
}

} // namespace util
