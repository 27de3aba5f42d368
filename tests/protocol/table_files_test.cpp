/*
 * Checks that each of the four language table resources, zh_CN, en, zh_TW and ja, is a UTF-8 file
 * without carriage returns. Every line in it must be a '#' comment or a numbered entry, and no
 * number may appear twice.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <string>

namespace {

class TableFile : public testing::TestWithParam<const char *>
{};

INSTANTIATE_TEST_SUITE_P(Texts, TableFile, testing::Values("zh_CN", "en", "zh_TW", "ja"),
                         [](const testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// Each line is a comment or "n=text" with n an offset of the block, once per file, and only
// the escapes \n, \t and \\ in the text.
TEST_P(TableFile, HasOnlyWellFormedUniqueEntries)
{
    QFile file(QStringLiteral(":/strings/%1.txt").arg(QLatin1String(GetParam())));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray bytes = file.readAll();
    // The file fails on any carriage return, so it must use LF line ends only.
    ASSERT_FALSE(bytes.contains('\r'));
    QTextStream in(bytes);
    in.setEncoding(QStringConverter::Utf8);

    // The number is 1 to 3 digits with no leading zero, so 1 to 999. The text may hold any
    // character except a backslash, unless the backslash starts \n, \t or \\. For example
    // "12=a\tb" matches, but "012=x" and "5=a\x" do not.
    static const QRegularExpression entry(QStringLiteral(R"(^([1-9][0-9]{0,2})=((?:[^\\]|\\[nt\\])*)$)"));
    QSet<int> seen;
    QStringList problems;
    int lineNumber = 0;
    QString line;
    while (in.readLineInto(&line)) {
        ++lineNumber;
        if (line.startsWith(u'#'))
            continue;
        const QRegularExpressionMatch match = entry.match(line);
        // A line that does not match the pattern maps to 0, which the range check below reports as
        // malformed.
        const int n = match.hasMatch() ? match.captured(1).toInt() : 0;
        if (n < 1 || n > 999)
            problems << QStringLiteral("line %1 malformed: %2").arg(lineNumber).arg(line);
        else if (seen.contains(n))
            problems << QStringLiteral("line %1 repeats %2").arg(lineNumber).arg(n);
        seen.insert(n);
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    // A file that is empty or holds only comments fails here.
    EXPECT_FALSE(seen.isEmpty());
}

} // namespace
