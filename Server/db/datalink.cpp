/*
 * Reads a data-link file into connection settings. The bytes are decoded by byte-order mark, or
 * else as UTF-8 with a GBK fallback. Each remaining line is split into lower-cased key/value pairs
 * in one shared map, and each field takes the first non-empty value among its synonym keys.
 */
#include "datalink.h"

#include <gbk.h>

#include <QFile>
#include <QHash>
#include <QStringDecoder>

namespace {

QString decodeFile(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE).decode(bytes.mid(2));
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(bytes);
    // Any invalid UTF-8 sequence makes the whole file decode as GBK instead.
    return utf8.hasError() ? gbk::decode(bytes) : text;
}

// Splits "a=1;b=\"x;y\";c=3" into its pairs, keys in lower case. Nested property strings
// ("Extended Properties") are split as well, so that an ODBC string inside counts too.
void splitPairs(const QString &text, QHash<QString, QString> &pairs)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype eq = text.indexOf(u'=', i);
        if (eq < 0)
            break;
        const QString key = text.mid(i, eq - i).trimmed().toLower();
        qsizetype j = eq + 1;
        while (j < text.size() && text[j] == u' ')
            ++j;
        QString value;
        if (j < text.size() && (text[j] == u'"' || text[j] == u'\'')) {
            const QChar quote = text[j];
            // An unterminated quote takes the rest of the text as the value.
            const qsizetype close = text.indexOf(quote, j + 1);
            const qsizetype stop = close < 0 ? text.size() : close;
            value = text.mid(j + 1, stop - j - 1);
            // Any text between the closing quote and the next ';' is dropped.
            j = text.indexOf(u';', stop);
        } else {
            const qsizetype semi = text.indexOf(u';', j);
            value = text.mid(j, (semi < 0 ? text.size() : semi) - j).trimmed();
            j = semi;
        }
        // The inner pairs go in before the outer key. For example, Extended
        // Properties="DRIVER=x;SERVER=h" adds server=h, unless server was already set.
        if (value.contains(u'=') && value.contains(u';'))
            splitPairs(value, pairs);
        // Existing keys are never overwritten, so the first occurrence across all lines wins.
        if (!key.isEmpty() && !pairs.contains(key))
            pairs.insert(key, value);
        if (j < 0)
            break;
        i = j + 1;
    }
}

QString first(const QHash<QString, QString> &pairs, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const auto it = pairs.constFind(QString::fromLatin1(key));
        // An empty value is skipped, so the next synonym is tried.
        if (it != pairs.constEnd() && !it->isEmpty())
            return *it;
    }
    return {};
}

} // namespace

std::optional<DataLink> DataLink::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(decodeFile(file.readAll()));
}

DataLink DataLink::parse(const QString &text)
{
    QHash<QString, QString> pairs;
    for (const QString &line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        // Lines starting with ';' are comments, and those starting with '[' are section headers;
        // neither holds pairs.
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'['))
            continue;
        splitPairs(trimmed, pairs);
    }
    DataLink link;
    link.server = first(pairs, {"data source", "server", "host"});
    link.database = first(pairs, {"initial catalog", "database"});
    link.user = first(pairs, {"user id", "uid", "user"});
    link.password = first(pairs, {"password", "pwd"});
    bool ok = false;
    const int port = first(pairs, {"port"}).toInt(&ok);
    // The port stays 3306 unless a positive integer is given, so 0 or abc keep the default.
    if (ok && port > 0)
        link.port = port;
    return link;
}
