/*
 * Converts fonts, optionally with a colour, to and from a comma-separated text. FontToString
 * writes the quoted family, the point size and a bracketed string of style markers, then adds the
 * colour through colorToText. StringToFont reads the same fields in the same order with takeField
 * and returns early at the first malformed field, so a font can end up only partly updated. The
 * style flags are set last, after the requested colour has been read.
 */
#include "fonttext.h"

#include "colortext.h"

namespace util {

namespace {

constexpr QChar boldMarker = u'~';
constexpr QChar italicMarker = u'`';
constexpr QChar underlineMarker = u'@';
constexpr QChar strikeOutMarker = u'!';

// "[text]" without its brackets and surrounding blanks.
QStringView insideBrackets(QStringView field)
{
    field = field.trimmed();
    // Each bracket is removed only if present, so "~@" and "[~@]" both give "~@".
    if (field.startsWith(u'['))
        field = field.sliced(1);
    if (field.endsWith(u']'))
        field.chop(1);
    return field;
}

// The field up to the next comma; false when there is no comma. rest moves past it.
bool takeField(QStringView &rest, QStringView &field)
{
    const qsizetype comma = rest.indexOf(u',');
    if (comma < 0)
        return false;
    // The field excludes the comma and rest starts just after it: "a,b" leaves field "a" and rest
    // "b".
    field = rest.first(comma);
    rest = rest.sliced(comma + 1);
    return true;
}

} // namespace

QString FontToString(const QFont &font, std::optional<QColor> color)
{
    QString markers;
    if (font.bold())
        markers += boldMarker;
    if (font.italic())
        markers += italicMarker;
    if (font.underline())
        markers += underlineMarker;
    if (font.strikeOut())
        markers += strikeOutMarker;

    QString text = QStringLiteral("\"%1\", %2, [%3]").arg(font.family()).arg(font.pointSize()).arg(markers);
    if (color)
        text += QStringLiteral(", [%1]").arg(colorToText(*color));
    return text;
}

void StringToFont(QStringView text, QFont &font, QColor *color)
{
    QStringView rest = text;
    QStringView field;

    // The name lies between the first character and the one before the comma (the quotes).
    if (!takeField(rest, field) || field.size() < 3)
        return;
    // The first and last characters are cut off unchecked; the size check above guarantees at
    // least one character of name remains.
    font.setFamily(field.sliced(1, field.size() - 2).toString());

    if (!takeField(rest, field))
        return;
    bool ok = false;
    // Trimmed because FontToString writes a blank after each comma.
    const int size = field.trimmed().toInt(&ok);
    if (!ok || size <= 0)
        return;
    font.setPointSize(size);

    // Without a colour field the markers are the whole rest of the text; with one, they end at the
    // next comma and rest then holds the colour.
    QStringView markers = rest;
    const bool hasMoreFields = takeField(rest, field);
    if (hasMoreFields)
        markers = field;
    markers = insideBrackets(markers);

    if (color) {
        // A requested colour that is missing or unreadable stops the reading here, so the family
        // and size have changed but the style flags keep their old values.
        if (!hasMoreFields)
            return;
        const std::optional<QColor> read = colorFromText(insideBrackets(rest));
        if (!read)
            return;
        *color = *read;
    }

    // Each marker is tested with contains, so the order of the markers does not matter when
    // reading.
    font.setBold(markers.contains(boldMarker));
    font.setItalic(markers.contains(italicMarker));
    font.setUnderline(markers.contains(underlineMarker));
    font.setStrikeOut(markers.contains(strikeOutMarker));
}

} // namespace util
