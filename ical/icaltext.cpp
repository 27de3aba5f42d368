#include "icaltext.h"

namespace {

constexpr int kMaxOctets = 75;

bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

QString ical::escapeText(const QString &text)
{
    QString result;
    result.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'\\': result += QStringLiteral("\\\\"); break;
        case u';': result += QStringLiteral("\\;"); break;
        case u',': result += QStringLiteral("\\,"); break;
        case u'\r':
            // CRLF and a lone CR are one line break each.
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            result += QStringLiteral("\\n");
            break;
        case u'\n': result += QStringLiteral("\\n"); break;
        default:
            // Other control characters are not allowed in a TEXT value.
            if (c.unicode() < 0x20 && c != u'\t')
                break;
            result += c;
        }
    }
    return result;
}

QByteArray ical::foldLine(const QString &line)
{
    const QByteArray utf8 = line.toUtf8();
    QByteArray result;
    result.reserve(utf8.size() + utf8.size() / 40 * 3 + 2);
    qsizetype start = 0;
    // The first physical line holds 75 octets, each continuation 74 after its leading space.
    int room = kMaxOctets;
    while (utf8.size() - start > room) {
        qsizetype cut = start + room;
        while (cut > start && isContinuationByte(utf8.at(cut)))
            --cut;
        result += utf8.mid(start, cut - start);
        result += "\r\n ";
        start = cut;
        room = kMaxOctets - 1;
    }
    result += utf8.mid(start);
    result += "\r\n";
    return result;
}
