/*
 * Tests the iCalendar text helpers: folding must keep each physical line within 75 octets without
 * splitting a UTF-8 character, and escaping must give the expected property-value text.
 */
#include "icaltext.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

// Unfolds as a reader does and checks every physical line on the way.
QString unfoldChecked(const QByteArray &folded)
{
    EXPECT_TRUE(folded.endsWith("\r\n"));
    QByteArray joined;
    // Splitting on LF after removing the final CRLF leaves every line but the last ending in CR;
    // continuation lines begin with one space that is removed before joining.
    const QList<QByteArray> lines = folded.left(folded.size() - 2).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (i + 1 < lines.size()) {
            EXPECT_TRUE(line.endsWith('\r'));
            line.chop(1);
        }
        EXPECT_LE(line.size(), 75) << line.constData();
        // Every physical line is valid UTF-8 on its own: no character was split.
        EXPECT_EQ(QString::fromUtf8(line).toUtf8(), line);
        if (i > 0) {
            EXPECT_TRUE(line.startsWith(' '));
            line.remove(0, 1);
        }
        joined += line;
    }
    return QString::fromUtf8(joined);
}

TEST(ICalText, FoldingKeepsEveryCharacterWhole)
{
    // The prefix SUMMARY: is 8 octets, so 67 more fills exactly 75 and must not fold while 68
    // must; the multi-byte cases put fold points next to character boundaries.
    const QString cases[] = {
        QStringLiteral("SUMMARY:short"),
        QStringLiteral("SUMMARY:") + QString(67, u'x'), // exactly 75 octets
        QStringLiteral("SUMMARY:") + QString(68, u'x'),
        QStringLiteral("SUMMARY:") + QString(40, u'\u5de5'), // three octets each
        QStringLiteral("SUMMARY:\u4f1a\u8b70\u306e\u6e96\u5099\u3092\u3059\u308b").repeated(6),
        QStringLiteral("SUMMARY:\U0001F389\U0001F600x").repeated(12), // four octets each
    };
    for (const QString &line : cases) {
        const QByteArray folded = ical::foldLine(line);
        EXPECT_EQ(unfoldChecked(folded), line);
    }
    // The single CRLF counted is the terminating one, so a 75-octet line stays on one physical
    // line.
    EXPECT_EQ(ical::foldLine(QStringLiteral("SUMMARY:") + QString(67, u'x')).count("\r\n"), 1);
}

TEST(ICalText, EscapesTextAsTheRfcSays)
{
    // Comma, semicolon and backslash get a backslash; LF, CRLF and a lone CR each become \n; the
    // control character is dropped while tab and colon pass unchanged.
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("a,b;c\\d"), QStringLiteral("a\\,b\\;c\\\\d")},
        {QStringLiteral("one\ntwo\r\nthree\rfour"), QStringLiteral("one\\ntwo\\nthree\\nfour")},
        {QStringLiteral("tab\there\x01"), QStringLiteral("tab\there")},
        {QStringLiteral("\u5de5\u4f5c:\u8ba1\u5212"), QStringLiteral("\u5de5\u4f5c:\u8ba1\u5212")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ical::escapeText(c.in), c.out) << c.in.toStdString();
}

} // namespace
