/*
 * Parses INI bytes once, at construction, into lines and key entries, and answers every lookup
 * from those entries. The constructor first picks one text encoding for the whole file. It then
 * splits the raw bytes into lines, keeping each line's ending, and decodes and trims each line to
 * find section headers and key=value pairs. Each entry records the index of its line. find is the
 * single lookup behind contains, value and intValue. withValue rebuilds the bytes from the stored
 * lines using those indexes, so a change touches only one line.
 */
#include "inifile.h"

#include <gbk.h>

#include <QFile>
#include <QStringDecoder>

namespace {

bool isUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    // The whole body decides: one invalid sequence anywhere makes the file GBK, while an
    // ASCII-only file decodes cleanly and counts as UTF-8.
    return !decoder.hasError();
}

// Section name of a "[name]" line, or a null string for any other line.
QString sectionName(const QString &line)
{
    if (!line.startsWith(u'[') || !line.contains(u']'))
        return {};
    // Text up to the first ']' is the name, so "[Main] ; note" gives "Main" and anything after the
    // bracket is ignored.
    return line.mid(1, line.indexOf(u']') - 1).trimmed();
}

} // namespace

IniFile::IniFile(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
    QByteArray body = m_bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    // Decided without the byte-order mark, which is not part of the text.
    m_utf8 = isUtf8(body);

    qsizetype start = 0;
    while (start < m_bytes.size()) {
        const qsizetype newline = m_bytes.indexOf('\n', start);
        const qsizetype stop = newline < 0 ? m_bytes.size() : newline;
        // Example: "a\r\nb" yields {"a","\r\n"} and {"b",""}; "a\n" yields only {"a","\n"}, since
        // start then equals the size and no empty last line is made.
        Line line{m_bytes.mid(start, stop - start), newline < 0 ? QByteArray() : QByteArray("\n")};
        if (line.raw.endsWith('\r')) {
            line.raw.chop(1);
            line.end.prepend('\r');
        }
        m_lines.append(line);
        start = stop + 1;
    }
    // The byte-order mark is written back by withValue(), not kept in a line.
    if (!m_lines.isEmpty() && m_lines.first().raw.startsWith("\xEF\xBB\xBF"))
        m_lines.first().raw.remove(0, 3);

    QString section;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString text = decode(m_lines[i].raw).trimmed();
        if (text.isEmpty() || text.startsWith(u';'))
            continue;
        const QString name = sectionName(text);
        if (!name.isNull()) {
            section = name;
            continue;
        }
        const qsizetype eq = text.indexOf(u'=');
        // Lines without '=' or with an empty key (eq is -1 or 0) are skipped; keys above the first
        // header get an empty section.
        if (eq <= 0)
            continue;
        m_entries.append({section, text.left(eq).trimmed(), text.mid(eq + 1).trimmed(), i});
    }
}

IniFile IniFile::read(const QString &path)
{
    QFile file(path);
    // An unreadable file behaves like an empty one, so every lookup returns its fallback.
    if (!file.open(QIODevice::ReadOnly))
        return IniFile(QByteArray());
    return IniFile(file.readAll());
}

QString IniFile::decode(const QByteArray &bytes) const
{
    return m_utf8 ? QString::fromUtf8(bytes) : gbk::decode(bytes);
}

const IniFile::Entry *IniFile::find(const QString &section, const QString &key) const
{
    // A key written twice in a section resolves to its first occurrence, which is also the line
    // withValue replaces.
    for (const Entry &entry : m_entries) {
        if (entry.section.compare(section, Qt::CaseInsensitive) == 0
            && entry.key.compare(key, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return find(section, key) != nullptr;
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    const Entry *entry = find(section, key);
    return entry ? entry->value : fallback;
}

int IniFile::intValue(const QString &section, const QString &key, int fallback) const
{
    bool ok = false;
    // A missing key gives an empty string, which fails toInt, so absent and non-numeric values
    // alike return fallback.
    const int number = value(section, key).toInt(&ok);
    return ok ? number : fallback;
}

QByteArray IniFile::withValue(const QString &section, const QString &key, const QByteArray &asciiValue) const
{
    QList<Line> lines = m_lines;
    const QByteArray keyLine = key.toLatin1() + '=' + asciiValue;
    // New lines copy the first line's ending; an empty file gets "\r\n".
    const QByteArray lineEnd =
        (!lines.isEmpty() && lines.first().end == "\r\n") || lines.isEmpty() ? QByteArray("\r\n") : QByteArray("\n");

    if (const Entry *entry = find(section, key)) {
        // Only the text is replaced; the line keeps its own ending.
        lines[entry->line].raw = keyLine;
    } else {
        // After the last key of the section, or a new section at the end of the file.
        qsizetype sectionLine = -1;
        qsizetype insertAt = -1;
        QString current;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString text = decode(lines[i].raw).trimmed();
            const QString name = sectionName(text);
            if (!name.isNull())
                current = name;
            if (current.compare(section, Qt::CaseInsensitive) != 0)
                continue;
            if (sectionLine < 0)
                sectionLine = i;
            // Comments count as content, so in "[A]\nx=1\n\n[B]" a new key for A goes to index 2,
            // before the blank line.
            if (!text.isEmpty())
                insertAt = i + 1;
        }
        if (sectionLine < 0) {
            // A last line may end without a newline, or in a lone "\r" that ends no line.
            if (!lines.isEmpty() && !lines.last().end.endsWith('\n') && !lines.last().raw.isEmpty())
                lines.last().end = lineEnd;
            lines.append({'[' + section.toLatin1() + ']', lineEnd});
            lines.append({keyLine, lineEnd});
        } else {
            if (!lines[insertAt - 1].end.endsWith('\n'))
                lines[insertAt - 1].end = lineEnd;
            lines.insert(insertAt, {keyLine, lineEnd});
        }
    }

    // The mark stripped in the constructor is restored here.
    QByteArray out = m_bytes.startsWith("\xEF\xBB\xBF") ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (const Line &line : lines)
        out += line.raw + line.end;
    return out;
}
