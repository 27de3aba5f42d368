/*
 * Checks helpers that shorten names for lists. GetUserName keeps what precedes an opening
 * parenthesis, and GetJobName keeps what precedes a slash. SubStr and attachmentName keep a tail
 * measured in GBK bytes, where ASCII takes one byte and each Chinese character takes two.
 */
#include "listtext.h"

#include "gbk.h"

#include <gtest/gtest.h>

TEST(ListText, NamesBeforeTheirSeparator)
{
    EXPECT_EQ(util::GetUserName(QStringLiteral("用户A(在线)")), QStringLiteral("用户A"));
    EXPECT_EQ(util::GetUserName(QStringLiteral("用户A")), QStringLiteral("用户A"));
    EXPECT_EQ(util::GetUserName(QStringLiteral("(x)")), QString());
    EXPECT_EQ(util::GetJobName(QStringLiteral("经理/销售部")), QStringLiteral("经理"));
    EXPECT_EQ(util::GetJobName(QStringLiteral("经理")), QStringLiteral("经理"));
}

struct SubStrCase {
    QString text;
    int n;
    QString expected;
};

class SubStrCut : public testing::TestWithParam<SubStrCase>
{};

TEST_P(SubStrCut, KeepsTheTailInGbkBytes)
{
    EXPECT_EQ(util::SubStr(GetParam().text, GetParam().n), GetParam().expected);
}

const QString fortyBytes = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCD");

// With a limit of 30, text under 30 bytes comes back whole. Otherwise at most 15 tail bytes are
// kept without splitting a character: 3 + 20 + 8 = 31 bytes keeps 'defghijk' (8 bytes) plus three
// characters (6 bytes), since a fourth would make 16.
INSTANTIATE_TEST_SUITE_P(Names, SubStrCut,
                         testing::Values(SubStrCase{fortyBytes, 30, QStringLiteral("pqrstuvwxyzABCD")},
                                         SubStrCase{fortyBytes.left(29), 30, fortyBytes.left(29)},
                                         SubStrCase{fortyBytes.left(30), 30, QStringLiteral("fghijklmnopqrst")},
                                         SubStrCase{QString(20, u'中'), 30, QString(7, u'中')},
                                         SubStrCase{QStringLiteral("abc") + QString(10, u'中')
                                                        + QStringLiteral("defghijk"),
                                                    30, QStringLiteral("中中中defghijk")},
                                         SubStrCase{QStringLiteral("a") + QString(14, u'中') + QStringLiteral("b"), 30,
                                                    QString(7, u'中') + QStringLiteral("b")}));

// The cut is a suffix of 14 or 15 bytes; a double-byte character at the edge leaves it one short
// of half the limit.
TEST(SubStr, ResultNeverExceedsHalfTheLimit)
{
    const QString name = QStringLiteral("报告2024年第三季度工作总结以及附件材料清单.docx");
    ASSERT_GE(gbk::encode(name).size(), 30);
    const QString cut = util::SubStr(name, 30);
    EXPECT_LE(gbk::encode(cut).size(), 15);
    EXPECT_GE(gbk::encode(cut).size(), 14);
    EXPECT_TRUE(name.endsWith(cut));
}

TEST(AttachmentName, FolderGoesAndALongNameKeepsItsExtension)
{
    EXPECT_EQ(util::attachmentName(QStringLiteral("/home/u/报价 v2.xls")), QStringLiteral("报价 v2.xls"));
    // Five double-byte characters plus '.xlsx' make up the 15-byte tail that is kept.
    const QString cut = util::attachmentName(QStringLiteral("/tmp/二〇二六年第一季度各部门预算与实际支出对照表终稿.xlsx"));
    EXPECT_EQ(cut, QStringLiteral("对照表终稿.xlsx"));
}
