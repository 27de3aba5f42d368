/*
 * Builds the parts of an XML history file that is encoded in GBK and declares gb2312. The Log
 * element opened by fileHead is closed by fileTail, and messageElement output goes in between.
 * Every user text passes through escaped, which escapes markup, drops characters XML forbids and
 * writes characters missing from the gb2312 table as numeric references. That table is built once,
 * on first use, by converting each BMP character with iconv and comparing the bytes with
 * gbk::encode.
 */
#include "historytext.h"

#include "gbk.h"

#include <bitset>
#include <iconv.h>

namespace historytext {

namespace {

// Characters written as they are: those whose GBK bytes a strict "gb2312" reader (glibc's
// table, which libxml2 and libxslt decode with) reads back as the same character. Built once.
std::bitset<0x10000> buildGb2312Table()
{
    std::bitset<0x10000> table;
    iconv_t converter = iconv_open("GB2312", "UTF-32LE");
    // If iconv cannot open this conversion, the table stays empty and every non-ASCII character is
    // written as a reference.
    if (converter == reinterpret_cast<iconv_t>(-1))
        return table;
    for (char32_t code = 0x80; code < 0x10000; ++code) {
        // These are the four UTF-32LE bytes of the code point; the upper two are zero because code
        // is below 0x10000.
        char in[4] = {char(code & 0xFF), char((code >> 8) & 0xFF), 0, 0};
        char out[8];
        char *inPtr = in;
        char *outPtr = out;
        size_t inLeft = sizeof in;
        size_t outLeft = sizeof out;
        const bool converted = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1);
        // Resets the converter's state, so a failed character does not affect the next one.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        // A character counts only if iconv accepts it and its bytes equal gbk::encode's. A
        // character that GBK encodes differently from GB2312 is therefore written as a reference.
        table[code] = converted
            && gbk::encode(QString::fromUcs4(&code, 1)) == QByteArrayView(out, qsizetype(sizeof out - outLeft));
    }
    iconv_close(converter);
    return table;
}

bool inGb2312(char32_t code)
{
    // The function-local static is built on the first call and initialised only once, even if
    // several threads make that first call at the same time.
    static const std::bitset<0x10000> table = buildGb2312Table();
    // ASCII is always written as it is; code points above the BMP never pass, so they become
    // references.
    return code < 0x80 || (code < 0x10000 && table[code]);
}

bool allowedInXml(char32_t code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
        || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

void appendEscaped(QString &out, char32_t code)
{
    switch (code) {
    case '&': out += u"&amp;"; return;
    case '<': out += u"&lt;"; return;
    case '>': out += u"&gt;"; return;
    case '"': out += u"&quot;"; return;
    case '\'': out += u"&apos;"; return;
    case '\t':
    case '\n':
    case '\r':
        // As references they survive attribute-value and line-end normalisation.
        out += QStringLiteral("&#%1;").arg(quint32(code));
        return;
    default: break;
    }
    // Forbidden code points such as U+0001 are dropped rather than referenced, because XML 1.0
    // does not allow even their references.
    if (!allowedInXml(code))
        return;
    if (!inGb2312(code)) {
        out += QStringLiteral("&#%1;").arg(quint32(code));
        return;
    }
    // Only BMP characters reach this line, since inGb2312 rejects all others, so one UTF-16 unit
    // holds the character.
    out += QChar(char16_t(code));
}

QString attribute(QStringView name, QStringView value)
{
    return QStringLiteral(" %1=\"%2\"").arg(name, escaped(value));
}

QString userElement(QStringView wrapper, QStringView friendlyName)
{
    return QStringLiteral("<%1><User%2/></%1>").arg(wrapper, attribute(u"FriendlyName", friendlyName));
}

} // namespace

QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        char32_t code = c.unicode();
        // A high surrogate followed by a low one becomes one code point; a lone surrogate of
        // either kind is skipped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text[++i]);
        else if (c.isSurrogate())
            continue;
        appendEscaped(out, code);
    }
    return out;
}

QByteArray fileHead(qint32 firstSessionId, qint32 lastSessionId)
{
    // The header holds only ASCII, so toLatin1 converts it exactly; the session ids are written in
    // decimal.
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n"
                             "<?xml-stylesheet type='text/xsl' href='Msg.xsl'?>\r\n")
        + QStringLiteral("<Log FirstSessionID=\"%1\" LastSessionID=\"%2\">\r\n")
              .arg(firstSessionId)
              .arg(lastSessionId)
              .toLatin1();
}

QByteArray fileTail()
{
    return QByteArrayLiteral("</Log>\r\n");
}

QByteArray messageElement(const HistoryMessage &message)
{
    const QString date = message.sendDateTime.toString(u"yyyy-MM-dd");
    const QString time = message.sendDateTime.toString(u"hh:mm:ss");
    // DateTime joins the date and time with 'T' and appends the fixed text "3Z" after the seconds.
    QString element = QStringLiteral("<Message") + attribute(u"Date", date) + attribute(u"Time", time)
        + attribute(u"DateTime", date + u'T' + time + QStringLiteral("3Z"))
        + attribute(u"SessionID", QString::number(message.id)) + u'>';
    element += userElement(u"From", message.fromObj);
    element += userElement(u"To", message.title);
    element += QStringLiteral("<Text Style=\"font-family:宋体;color:#000000;font-size:9pt;text-decoration:\">")
        + escaped(message.content) + QStringLiteral("</Text>");
    element += userElement(u"Truefilename", message.trueFileName);
    element += userElement(u"Filename", message.fileName);
    element += u"</Message>\r\n";
    // The element, including the font name in the Text style, is encoded to GBK bytes to match the
    // declaration written by fileHead.
    return gbk::encode(element);
}

} // namespace historytext
