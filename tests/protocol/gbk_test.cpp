/*
 * Checks the GBK codec helpers: round trips, the euro sign as the single byte 0x80, a replacement
 * character for a cut trailing byte, trimming to whole characters, and detecting text that GBK
 * cannot hold.
 */
#include "gbk.h"

#include <gtest/gtest.h>

TEST(Gbk, RoundTripsChineseAndAscii)
{
    const QString text = QStringLiteral("计划 Plan 开始");
    const QByteArray bytes = gbk::encode(text);
    // Four Chinese characters take two bytes each and the six ASCII characters, spaces included,
    // one each.
    EXPECT_EQ(bytes.size(), 2 * 4 + 6);
    EXPECT_EQ(gbk::decode(bytes), text);
}

TEST(Gbk, EuroSignIsSingleByte80AsCodePage936)
{
    EXPECT_EQ(gbk::encode(QStringLiteral("€")), QByteArray("\x80"));
    EXPECT_EQ(gbk::decode(QByteArray("\x80")), QStringLiteral("€"));
}

TEST(Gbk, SplitTrailingByteDecodesVisiblyAndStateless)
{
    QByteArray bytes = gbk::encode(QStringLiteral("开始"));
    bytes.chop(1);
    EXPECT_EQ(gbk::decode(bytes), QStringLiteral("开") + QChar::ReplacementCharacter);
    // Nothing of the broken byte is carried into the next call.
    EXPECT_EQ(gbk::decode("ab"), QStringLiteral("ab"));
}

TEST(Gbk, TextToKeepDropsTheHalfOfACutCharacter)
{
    // a takes one byte and each Chinese character two, 5 bytes in all: a cut at 4 or 2 falls
    // inside a character, and its first half is dropped.
    const QByteArray bytes = gbk::encode(QStringLiteral("a开始"));
    const struct {
        qsizetype length;
        QString kept;
    } cases[] = {
        {4, QStringLiteral("a开")},
        {5, QStringLiteral("a开始")},
        {2, QStringLiteral("a")},
        {0, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gbk::decodeWholeChars(bytes.first(c.length)), c.kept) << c.length;
}

TEST(Gbk, WholeCharPrefixNeverEndsInsideACharacter)
{
    const QByteArray bytes = gbk::encode(QStringLiteral("a开始"));
    EXPECT_EQ(gbk::wholeCharPrefix(bytes, 2), 1);
    EXPECT_EQ(gbk::wholeCharPrefix(bytes, 3), 3);
    EXPECT_EQ(gbk::wholeCharPrefix(bytes, 100), 5);
}

TEST(Gbk, CharactersOutsideGbkAreDetected)
{
    EXPECT_TRUE(gbk::canEncode(QStringLiteral("简体繁體")));
    EXPECT_FALSE(gbk::canEncode(QStringLiteral("smile 😀")));
}
