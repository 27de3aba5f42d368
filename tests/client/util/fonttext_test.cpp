/*
 * Checks the text forms that store fonts and colours, and the settings readers built on them. A
 * font is written as a quoted family, a point size, a bracketed group of style markers and, when a
 * colour is given, a bracketed colour. A colour is a standard name or a dollar sign followed by
 * hex digits in blue-green-red order. baseFont's family, size and italic flag differ from every
 * test text, so each check shows which fields a parse overwrote.
 */
#include "colortext.h"
#include "fonttext.h"
#include "formstore.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

namespace {

// Italic is set so that a parse which applies a marker group visibly clears it.
QFont baseFont()
{
    QFont font(QStringLiteral("Base"), 5);
    font.setItalic(true);
    return font;
}

} // namespace

TEST(FontText, ReadsAndWritesTheStoredFormWithColour)
{
    const QString text = QStringLiteral("\"宋体\", 9, [], [clBlue]");
    QFont font = baseFont();
    QColor color;
    // The empty marker group clears the base font's italic flag.
    util::StringToFont(text, font, &color);
    EXPECT_EQ(font.family(), QStringLiteral("宋体"));
    EXPECT_EQ(font.pointSize(), 9);
    EXPECT_FALSE(font.bold() || font.italic() || font.underline() || font.strikeOut());
    EXPECT_EQ(color, QColor(0, 0, 255));
    EXPECT_EQ(util::FontToString(font, color), text);
}

TEST(FontText, MarkersInTheirOrder)
{
    // The markers are ~ for bold, ` for italic, @ for underline and ! for strike-out, always
    // written in that order.
    QFont font(QStringLiteral("宋体"), 9);
    font.setBold(true);
    font.setUnderline(true);
    EXPECT_EQ(util::FontToString(font, QColor(Qt::black)), QStringLiteral("\"宋体\", 9, [~@], [clBlack]"));
    font.setItalic(true);
    font.setStrikeOut(true);
    // Without a colour argument the fourth group is left out.
    EXPECT_EQ(util::FontToString(font), QStringLiteral("\"宋体\", 9, [~`@!]"));

    QFont read = baseFont();
    // Markers are read in any order.
    util::StringToFont(QStringLiteral("\"Arial\", 12, [!@`~]"), read);
    EXPECT_EQ(read.family(), QStringLiteral("Arial"));
    EXPECT_EQ(read.pointSize(), 12);
    EXPECT_TRUE(read.bold() && read.italic() && read.underline() && read.strikeOut());
    // A marker group sets all four flags, clearing any it omits.
    util::StringToFont(QStringLiteral("\"Arial\", 12, [@]"), read);
    EXPECT_TRUE(read.underline());
    EXPECT_FALSE(read.bold() || read.italic() || read.strikeOut());
}

struct MalformedCase {
    const char *text;
    bool withColor;
    const char *family; // what the font holds afterwards
    int pointSize;
    bool italic; // the base font's style survives when reading stops before the markers
};

class MalformedFontText : public testing::TestWithParam<MalformedCase>
{};

// Fields read before the first malformed one are kept, nothing is thrown, and the colour is never
// changed in these cases.
TEST_P(MalformedFontText, StopsSilentlyKeepingWhatWasRead)
{
    const MalformedCase &c = GetParam();
    QFont font = baseFont();
    QColor color(1, 2, 3);
    util::StringToFont(QString::fromUtf8(c.text), font, c.withColor ? &color : nullptr);
    EXPECT_EQ(font.family(), QString::fromUtf8(c.family));
    EXPECT_EQ(font.pointSize(), c.pointSize);
    EXPECT_EQ(font.italic(), c.italic);
    EXPECT_FALSE(font.bold());
    EXPECT_EQ(color, QColor(1, 2, 3));
}

// An empty family changes nothing, and a bad size keeps only the family. The size takes effect
// only when a marker group follows it. When a colour is requested, a missing or unknown colour
// group leaves the markers unapplied, so bold stays off and italic stays on.
INSTANTIATE_TEST_SUITE_P(Texts, MalformedFontText,
                         testing::Values(MalformedCase{"", false, "Base", 5, true},
                                         MalformedCase{"\"Arial\"", false, "Base", 5, true},
                                         MalformedCase{"\"\", 9, [~]", false, "Base", 5, true},
                                         MalformedCase{"\"Arial\", x, [~]", false, "Arial", 5, true},
                                         MalformedCase{"\"Arial\", 12", false, "Arial", 5, true},
                                         MalformedCase{"\"Arial\", 12, [~]", true, "Arial", 12, true},
                                         MalformedCase{"\"Arial\", 12, [~], [noColour]", true, "Arial", 12, true}));

TEST(ColorText, WritesStandardNamesOrDollarHex)
{
    // Colours without a standard name are written as $00 followed by blue, green and red: (0x40,
    // 0x80, 0xFF) becomes $00FF8040.
    const std::pair<QColor, const char *> cases[] = {
        {QColor(0, 0, 0), "clBlack"},
        {QColor(0, 0, 255), "clBlue"},
        {QColor(255, 0, 0), "clRed"},
        {QColor(255, 255, 255), "clWhite"},
        {QColor(0x80, 0x80, 0x80), "clGray"},
        {QColor(0xC0, 0xDC, 0xC0), "clMoneyGreen"},
        {QColor(0x40, 0x80, 0xFF), "$00FF8040"},
        {QColor(0, 0, 1), "$00010000"},
    };
    for (const auto &[color, text] : cases) {
        EXPECT_EQ(util::colorToText(color), QString::fromLatin1(text));
        EXPECT_EQ(util::colorFromText(QString::fromLatin1(text)), color) << text;
    }
}

TEST(ColorText, ReadsTheStoredDefaultsAndOtherNumberForms)
{
    // Six-digit dollar values, 0x values and decimal numbers use the same byte order, so 255 is
    // pure red. Names ignore case.
    EXPECT_EQ(util::colorFromText(u"$FF8000"), QColor(0x00, 0x80, 0xFF));
    EXPECT_EQ(util::colorFromText(u"$00ffff"), QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(util::colorFromText(u"0x0000FF"), QColor(0xFF, 0, 0));
    EXPECT_EQ(util::colorFromText(u"255"), QColor(0xFF, 0, 0));
    EXPECT_EQ(util::colorFromText(u"clblue"), QColor(0, 0, 255));
}

TEST(ColorText, RefusesWhatHasNoFixedColour)
{
    // Refused are empty text, a bare dollar sign, system colour names, values with a nonzero top
    // byte, negative numbers and names without the cl prefix.
    for (const char16_t *text : {u"", u"$", u"clBtnFace", u"$FF00000F", u"-16777201", u"$1FFFFFFF", u"blue"})
        EXPECT_FALSE(util::colorFromText(text).has_value()) << QString::fromUtf16(text).toStdString();
}

// Keys are read under the FormStore group. A missing or unparsable value returns the supplied
// fallback.
TEST(FormStore, ReadsFontsAndColoursFromTheSettings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings settings(dir.filePath(QStringLiteral("client.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("FormStore/FormFont"), QStringLiteral("\"宋体\", 11, [~]"));
    settings.setValue(QStringLiteral("FormStore/WaitColor"), QStringLiteral("$0000FF"));
    settings.setValue(QStringLiteral("FormStore/OverColor"), QStringLiteral("not a colour"));

    const QFont font = util::SetObjFont(settings, QStringLiteral("FormFont"), baseFont());
    EXPECT_EQ(font.family(), QStringLiteral("宋体"));
    EXPECT_EQ(font.pointSize(), 11);
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(util::SetObjFont(settings, QStringLiteral("Missing"), baseFont()), baseFont());

    const QColor fallback(1, 2, 3);
    // $0000FF is red because the digits are read in blue-green-red order.
    EXPECT_EQ(util::SetObjColor(settings, QStringLiteral("WaitColor"), fallback), QColor(255, 0, 0));
    EXPECT_EQ(util::SetObjColor(settings, QStringLiteral("OverColor"), fallback), fallback);
    EXPECT_EQ(util::SetObjColor(settings, QStringLiteral("Missing"), fallback), fallback);
}
