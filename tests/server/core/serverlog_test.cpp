/*
 * Tests ServerLog. formatLine prefixes a bracketed time stamp, escapes control characters as \x
 * plus hex code, ends with CR LF and returns UTF-8. write appends such lines to a per-day file
 * under Logs. The tests cover several threads writing at once and a folder that cannot be created,
 * in which case nothing is written and nothing fails.
 */
#include "serverlog.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(ServerLog, LineHasTheTimeStampInBracketsAndEndsWithCrLf)
{
    const QDateTime when(QDate(2010, 9, 25), QTime(7, 5, 3));
    EXPECT_EQ(ServerLog::formatLine(when, QStringLiteral("启动监听成功(开始监听TCP端口：6000)")),
              QStringLiteral("[2010-09-25 07:05:03] 启动监听成功(开始监听TCP端口：6000)\r\n").toUtf8());
}

TEST(ServerLog, ControlCharactersAreEscapedSoNoTextMakesASecondLine)
{
    const QDateTime when(QDate(2010, 9, 25), QTime(7, 5, 3));
    // The first case shows that an embedded CR LF cannot forge a second stamped line. The third
    // covers U+0085 and U+2028, which Unicode treats as line breaks, with the code point written
    // in hex. The last shows that backslash and non-ASCII text pass unchanged.
    const struct {
        QString text;
        QByteArray shown;
    } cases[] = {
        {QStringLiteral("a\r\n[2010-09-25 07:05:04] forged"), "a\\x0d\\x0a[2010-09-25 07:05:04] forged"},
        {QStringLiteral("tab\tnul") + QChar(0) + QStringLiteral("del\x7f"), "tab\\x09nul\\x00del\\x7f"},
        {QStringLiteral("next") + QChar(0x85) + QStringLiteral("sep") + QChar(0x2028), "next\\x85sep\\x2028"},
        {QStringLiteral("名字 \\ plain"), "名字 \\ plain"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ServerLog::formatLine(when, c.text), "[2010-09-25 07:05:03] " + c.shown + "\r\n")
            << c.shown.constData();
}

TEST(ServerLog, WholeLinesFromManyThreadsGoToTheDaysFile)
{
    QTemporaryDir folder;
    ServerLog log(folder.path());
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&log, t] {
            for (int i = 0; i < 100; ++i)
                log.write(QStringLiteral("writer %1 line %2 ").arg(t).arg(i) + QString(100, u'x'));
        });
    }
    for (std::thread &writer : writers)
        writer.join();

    QFile file(folder.filePath(QStringLiteral("Logs/") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
                               + QStringLiteral(".log")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Four writers write 100 lines each, giving 400 lines.
    ASSERT_EQ(lines.size(), 401); // the last split is the empty rest after the final CR LF
    // The closing \r$ proves each line kept its CR. A line mixed with another thread's text would
    // not match.
    const QRegularExpression shape(
        QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\] writer \\d line \\d+ x{100}\\r$"));
    for (int i = 0; i < 400; ++i)
        EXPECT_TRUE(shape.match(QString::fromUtf8(lines[i])).hasMatch()) << lines[i].toStdString();
}

TEST(ServerLog, UnwritableFolderIsIgnored)
{
    QTemporaryDir folder;
    QFile blocker(folder.filePath(QStringLiteral("Logs")));
    // A plain file named Logs stops the folder from being made. The test passes if write returns
    // without crashing.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    ServerLog log(folder.path());
    log.write(QStringLiteral("nowhere to go"));
    SUCCEED();
}

} // namespace
