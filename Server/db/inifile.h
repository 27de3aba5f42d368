#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// An INI text as Windows programs read it: sections and keys without regard to case,
// values trimmed. Old files are GBK, new ones may be UTF-8; each is read as what it is.
class IniFile
{
public:
    explicit IniFile(QByteArray bytes);

    static IniFile read(const QString &path);

    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &fallback = {}) const;
    int intValue(const QString &section, const QString &key, int fallback) const;

    // The file with one key set to an ASCII value; every other line keeps its bytes.
    QByteArray withValue(const QString &section, const QString &key, const QByteArray &asciiValue) const;

    const QByteArray &bytes() const { return m_bytes; }

private:
    struct Line {
        QByteArray raw; // without its line end
        QByteArray end; // "\r\n", "\n" or empty for the last line
    };
    struct Entry {
        QString section;
        QString key;
        QString value;
        qsizetype line;
    };

    QString decode(const QByteArray &bytes) const;
    const Entry *find(const QString &section, const QString &key) const;

    QByteArray m_bytes;
    bool m_utf8 = true;
    QList<Line> m_lines;
    QList<Entry> m_entries;
};
