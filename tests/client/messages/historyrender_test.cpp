/*
 * Checks that message history saved to disk and turned into HTML by renderHistory keeps special
 * characters readable and yields links that parse back into reply and download actions. Messages
 * made by received() are written with SaveMsg into a temporary Msg folder.
 * installHistoryStylesheet puts the stylesheet beside them, and the rendered HTML is read back
 * through QTextDocument, as the viewer reads it. A second test renders with a stylesheet of its
 * own that pulls a local file in through document(). It checks that the file's text does not show
 * up, and that a missing history file renders to an empty string.
 */
#include "historyrender.h"
#include "historystylesheet.h"
#include "messagehistory.h"
#include "replies.h"
#include "wiredate.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>

#include <cstring>

using namespace messages;

namespace {

TCBMsg received(int id, const QString &from, const QString &title, const QString &content, const QString &trueName = {},
                const QString &stored = {})
{
    // Zeroing the whole record first means every field not set below starts as zero bytes.
    TCBMsg m;
    std::memset(&m, 0, sizeof m);
    m.id = id;
    m.FromObj.set(from);
    m.Title.set(title);
    m.Content.set(content);
    m.TrueFileName.set(trueName);
    m.FileName.set(stored);
    // Every record gets the same fixed send time through toWireDate, so the rendered output does
    // not depend on the clock.
    m.SendDateTime = toWireDate(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    return m;
}

// The link addresses as the viewer's browser hands them over.
QStringList hrefs(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    QStringList found;
    // Every fragment of every block is visited. Adjacent fragments of one link share its href, so
    // a link split into, for example, bold and plain fragments is counted once. Two different
    // links in a row with the same href would also merge.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString href = it.fragment().charFormat().anchorHref();
            if (!href.isEmpty() && (found.isEmpty() || found.last() != href))
                found.append(href);
        }
    }
    return found;
}

TEST(HistoryViewer, RendersSpecialCharactersAndLinks)
{
    QTemporaryDir dir;
    const QString msgPath = dir.filePath("Msg");
    // "<", "&", quotes, a character GBK cannot hold (it arrives as '?') and one outside GB2312.
    const QString content = QStringLiteral("a<b & \"c\" 'd' 鎔");
    // The first message has a title with markup characters and both an attachment name and a
    // stored name, so its row should carry a reply link and a download link.
    ASSERT_TRUE(
        SaveMsg(msgPath, "dev1", 2, received(1, "张三", "周会<&>", content, "议程 1.doc", "20261213100000123m")));
    // The second message has no attachment, so it adds only one link.
    ASSERT_TRUE(SaveMsg(msgPath, "dev1", 2, received(2, "系统", "计划", "x")));
    ASSERT_TRUE(installHistoryStylesheet(msgPath));

    // The history file is the one SaveMsg wrote for the device name, rendered with the stylesheet
    // installed in the same folder.
    const QString html = renderHistory(QDir(msgPath).filePath("dev1.xml"), QDir(msgPath).filePath("Msg.xsl"));
    ASSERT_FALSE(html.isEmpty());
    QTextDocument document;
    document.setHtml(html);
    const QString text = document.toPlainText();
    // The plain text must hold the characters themselves, which shows they were escaped once and
    // not left as entities or as markup.
    EXPECT_TRUE(text.contains(content)) << text.toStdString();
    EXPECT_TRUE(text.contains("周会<&>"));

    QStringList links = hrefs(html);
    // Three links in document order: reply and download for the first message, then one for the
    // second.
    ASSERT_EQ(links.size(), 3) << html.toStdString();
    const HistoryLink reply = parseHistoryLink(links[0]);
    EXPECT_EQ(reply.kind, HistoryLink::Reply);
    EXPECT_EQ(reply.name, "张三");
    EXPECT_EQ(reply.title, "周会<&>");
    const HistoryLink download = parseHistoryLink(links[1]);
    EXPECT_EQ(download.kind, HistoryLink::Download);
    EXPECT_EQ(download.storedName, "20261213100000123m");
    EXPECT_EQ(download.fileName, "议程 1.doc");
    // Only the name is checked here: the second message's link parses to systemSender().
    EXPECT_EQ(parseHistoryLink(links[2]).name, systemSender());
}

TEST(HistoryViewer, AStylesheetThatReachesOutRendersNothing)
{
    QTemporaryDir dir;
    const QString msgPath = dir.filePath("Msg");
    ASSERT_TRUE(SaveMsg(msgPath, "dev1", 2, received(1, "a", "b", "c")));
    const QString secret = dir.filePath("secret.txt");
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<x>secret</x>");
    file.close();
    const QString style = dir.filePath("Msg.xsl");
    QFile xsl(style);
    ASSERT_TRUE(xsl.open(QIODevice::WriteOnly));
    // The only template outputs the string value of document() called on the file URL of the
    // written file.
    xsl.write(QStringLiteral("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                             "<xsl:template match=\"/\"><p><xsl:value-of select=\"document('%1')\"/></p></xsl:template>"
                             "</xsl:stylesheet>")
                  .arg(QUrl::fromLocalFile(secret).toString())
                  .toUtf8());
    xsl.close();
    // Whatever renderHistory returns for this stylesheet, it must not contain the loaded file's
    // text.
    EXPECT_FALSE(renderHistory(QDir(msgPath).filePath("dev1.xml"), style).contains("secret"));
    // A history file that does not exist gives an empty string rather than any stylesheet output.
    EXPECT_TRUE(renderHistory(dir.filePath("missing.xml"), style).isEmpty());
}

} // namespace
