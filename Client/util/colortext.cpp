/*
 * Converts between QColor and the stored colour text. Colours are packed into a 0x00BBGGRR value
 * and written as the first matching standard name or as "$" and hex digits. They are read back
 * from a name, or from a number within that value range.
 */
#include "colortext.h"

#include <array>
#include <cstdint>

namespace util {

namespace {

struct NamedColor {
    const char16_t *name;
    std::uint32_t value; // 0x00BBGGRR
};

// Checked in this order, so a value with two names is written with the first.
constexpr std::array<NamedColor, 20> namedColors = {{
    {u"clBlack", 0x000000},      {u"clMaroon", 0x000080},  {u"clGreen", 0x008000}, {u"clOlive", 0x008080},
    {u"clNavy", 0x800000},       {u"clPurple", 0x800080},  {u"clTeal", 0x808000},  {u"clGray", 0x808080},
    {u"clSilver", 0xC0C0C0},     {u"clRed", 0x0000FF},     {u"clLime", 0x00FF00},  {u"clYellow", 0x00FFFF},
    {u"clBlue", 0xFF0000},       {u"clFuchsia", 0xFF00FF}, {u"clAqua", 0xFFFF00},  {u"clWhite", 0xFFFFFF},
    {u"clMoneyGreen", 0xC0DCC0}, {u"clSkyBlue", 0xF0CAA6}, {u"clCream", 0xF0FBFF}, {u"clMedGray", 0xA4A0A0},
}};

std::uint32_t valueOf(const QColor &color)
{
    // Alpha is dropped; for example, red 0x12, green 0x34 and blue 0x56 pack to 0x563412.
    const QRgb rgb = color.rgb();
    return static_cast<std::uint32_t>(qBlue(rgb)) << 16 | static_cast<std::uint32_t>(qGreen(rgb)) << 8
        | static_cast<std::uint32_t>(qRed(rgb));
}

QColor colorOf(std::uint32_t value)
{
    // Bits above bit 23 are ignored.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

std::optional<qint64> numberOf(QStringView text)
{
    bool ok = false;
    qint64 value = 0;
    // An empty rest, such as "$" alone, fails to parse and gives nullopt; a negative result can
    // come back and is rejected by colorFromText.
    if (text.startsWith(u'$'))
        value = text.sliced(1).toLongLong(&ok, 16);
    else if (text.startsWith(u"0x", Qt::CaseInsensitive))
        value = text.sliced(2).toLongLong(&ok, 16);
    else
        value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

QString colorToText(const QColor &color)
{
    const std::uint32_t value = valueOf(color);
    for (const NamedColor &named : namedColors) {
        if (named.value == value)
            return QString::fromUtf16(named.name);
    }
    // For example, 0x563412, which has no name, becomes "$00563412".
    return u'$' + QString::number(value, 16).toUpper().rightJustified(8, u'0');
}

std::optional<QColor> colorFromText(QStringView text)
{
    // Surrounding spaces are ignored, and names are tried before numbers.
    const QStringView trimmed = text.trimmed();
    for (const NamedColor &named : namedColors) {
        if (trimmed.compare(QStringView(named.name), Qt::CaseInsensitive) == 0)
            return colorOf(named.value);
    }
    const std::optional<qint64> value = numberOf(trimmed);
    // Negative values and values above 0xFFFFFF give nullopt.
    if (!value || *value < 0 || *value > 0xFFFFFF)
        return std::nullopt;
    return colorOf(static_cast<std::uint32_t>(*value));
}

} // namespace util
