/*
 * Checks that installHistoryStylesheet places a stylesheet beside a message history, so that an
 * XSLT processor renders the history as HTML with the expected links. The test appends messages
 * through MessageHistory, runs xsltproc on the history file alone, and compares the hrefs that
 * links() extracts.
 */
#include "historystylesheet.h"
#include "messagehistory.h"
#include "qtprint.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Every message gets the same send time and a content text built from its id.
HistoryMessage message(qint32 id, const QString &from, const QString &title)
{
    HistoryMessage m;
    m.id = id;
    m.fromObj = from;
    m.title = title;
    m.content = QStringLiteral("内容 %1").arg(id);
    m.sendDateTime = QDateTime(QDate(2026, 5, 4), QTime(9, 8, 7));
    return m;
}

// The links of the rendered page, as the viewer reads them: entities and percent-escapes undone.
QStringList links(const QByteArray &html)
{
    QStringList found;
    // Each href is unescaped as the viewer would see it: &amp; first, then percent-escapes decoded
    // as UTF-8.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    for (const QRegularExpressionMatch &match : href.globalMatch(QString::fromUtf8(html)))
        found << QUrl::fromPercentEncoding(
            match.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&")).toUtf8());
    return found;
}

} // namespace

TEST(HistoryStylesheet, RendersReplyLinksForEveryMessageAndDownloadLinksForAttachments)
{
    QTemporaryDir dir;
    const QString msgPath = dir.filePath(QStringLiteral("Msg"));
    MessageHistory history(msgPath, QStringLiteral("li"), 3);
    ASSERT_TRUE(history.append(message(1, QStringLiteral("张三"), QStringLiteral("周报"))));
    HistoryMessage withFile = message(2, QStringLiteral("wang"), QStringLiteral("plan & notes"));
    // trueFileName appears as fid in the download link and fileName as lid.
    withFile.trueFileName = QStringLiteral("计划.xls");
    withFile.fileName = QStringLiteral("20260504090807123m");
    ASSERT_TRUE(history.append(withFile));
    ASSERT_TRUE(installHistoryStylesheet(msgPath));

    // No stylesheet argument: xsltproc follows the file's own stylesheet line.
    QProcess xsltproc;
    xsltproc.start(QStringLiteral("xsltproc"), {history.filePath()});
    ASSERT_TRUE(xsltproc.waitForFinished(30000));
    ASSERT_EQ(xsltproc.exitCode(), 0) << xsltproc.readAllStandardError().toStdString();
    const QByteArray html = xsltproc.readAllStandardOutput();

    // There is one reply link per message, in append order, and a download link only for the
    // message with an attachment. The ampersand in a title survives the escaping.
    EXPECT_EQ(links(html),
              (QStringList{
                  QStringLiteral("reply:userid=张三title=周报"),
                  QStringLiteral("reply:userid=wangtitle=plan & notes"),
                  QStringLiteral("download:lid=20260504090807123mfid=计划.xls"),
              }));
    EXPECT_TRUE(QString::fromUtf8(html).contains(QStringLiteral("内容 2")));
}

// An existing Msg.xsl is left untouched, and installation still reports success.
TEST(HistoryStylesheet, KeepsAStylesheetThatIsAlreadyThere)
{
    QTemporaryDir dir;
    QFile own(dir.filePath(QStringLiteral("Msg.xsl")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("mine");
    own.close();

    ASSERT_TRUE(installHistoryStylesheet(dir.path()));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), "mine");
}
