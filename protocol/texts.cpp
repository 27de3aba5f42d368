/*
 * Loads the four per-language string tables from resource files once, merges them into one hash
 * keyed by language base plus entry number, and answers lookups, language-id mapping and label
 * joining from it. text() and hasText() check the base and the offset before touching
 * allEntries(), whose function-local static builds the merged table on first use; C++ makes that
 * initialisation run once even when several threads call it. Bases are 10000 apart and offsets
 * stay within 1 to 9999, so keys from different tables never collide.
 */
#include "texts.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QTextStream>

#include <algorithm>
#include <array>

namespace texts {
namespace {

// Pairs a language base with the resource path of its text file.
struct Table {
    int base;
    const char *resource;
};

// Offsets stay below the distance between two bases, so no entry can land in another language.
constexpr int kBlockSize = 10000;

bool isOffset(int n)
{
    // Both 0 and kBlockSize are excluded, so for English (20000) the keys run from 20001 to 29999
    // and never reach the next base.
    return n > 0 && n < kBlockSize;
}

constexpr std::array<Table, 4> kTables{{
    {SimplifiedChinese, ":/strings/zh_CN.txt"},
    {English, ":/strings/en.txt"},
    {TraditionalChinese, ":/strings/zh_TW.txt"},
    {Japanese, ":/strings/ja.txt"},
}};

// A backslash makes the next character literal, except n and t, which become newline and tab: "\\"
// gives one backslash and "\q" gives "q". A backslash that is the last character is kept.
QString unescape(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != u'\\' || i + 1 == raw.size()) {
            out.append(raw[i]);
            continue;
        }
        const QChar next = raw[++i];
        out.append(next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next);
    }
    return out;
}

// Lines "n=text"; '#' starts a comment line; "\n", "\t" and "\\" are escapes.
QHash<int, QString> load(const Table &table)
{
    QHash<int, QString> entries;
    // A resource that cannot be opened yields an empty hash, so every text of that language reads
    // as empty.
    QFile file(QString::fromLatin1(table.resource));
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QString line;
    while (in.readLineInto(&line)) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        bool ok = false;
        // eq > 0 needs at least one character before '='. A line with no '=', one starting with
        // '=', or a non-numeric key leaves ok false and is skipped. "12=Hello" gives n = 12.
        const int n = eq > 0 ? QStringView(line).left(eq).toInt(&ok) : 0;
        // Everything after the first '=' is the text, including later '=' signs. A number repeated
        // in one file replaces the earlier entry, so the last line wins.
        if (ok && isOffset(n))
            entries.insert(table.base + n, unescape(QStringView(line).mid(eq + 1)));
    }
    return entries;
}

const QHash<int, QString> &allEntries()
{
    static const QHash<int, QString> entries = [] {
        QHash<int, QString> all;
        for (const Table &table : kTables)
            all.insert(load(table));
        return all;
    }();
    return entries;
}

bool isBase(int base)
{
    return std::any_of(kTables.begin(), kTables.end(), [base](const Table &t) { return t.base == base; });
}

} // namespace

QString text(int base, int n)
{
    // The checks come first, so text(English, 15000) returns empty instead of Traditional Chinese
    // entry 35000.
    return isBase(base) && isOffset(n) ? allEntries().value(base + n) : QString();
}

bool hasText(int base, int n)
{
    return isBase(base) && isOffset(n) && allEntries().contains(base + n);
}

int languageBaseForLanguageId(int languageId)
{
    switch (languageId) {
    case 2052: return SimplifiedChinese;
    case 1028: return TraditionalChinese;
    case 1041: return Japanese;
    default: return English;
    }
}

bool writtenWithSpaces(int base)
{
    return base != SimplifiedChinese && base != TraditionalChinese && base != Japanese;
}

QString labelled(int base, const QString &label, const QString &value)
{
    return writtenWithSpaces(base) ? label + QStringLiteral(": ") + value : label + value;
}

int systemLanguageId()
{
    const QLocale locale = QLocale::system();
    switch (locale.language()) {
    case QLocale::Chinese:
        // Traditional Han script or the Taiwan territory gives 1028; every other Chinese locale
        // gives 2052. Any language other than Chinese or Japanese gives 1033, which maps to
        // English.
        return locale.script() == QLocale::TraditionalHanScript || locale.territory() == QLocale::Taiwan ? 1028 : 2052;
    case QLocale::Japanese: return 1041;
    default: return 1033;
    }
}

} // namespace texts
