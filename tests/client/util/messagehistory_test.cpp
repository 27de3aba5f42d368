/*
 * Checks the XML chat log written by SaveMsg and MessageHistory::append. Each test gets a fresh
 * temporary folder, writes into Msg/<login>.xml there, then inspects both the raw bytes and a
 * libxml2 parse of the file. The helpers wrap libxml2's tree API, turn its UTF-8 strings into
 * QString and free what it allocates. history() builds a new MessageHistory on every call, so
 * whatever carries over between appends lives in the file itself. The tests cover the header and
 * element layout, escaping of awkward text, arrival order, recovery from a cut-off file, setting
 * aside a file that is not a log, and keeping the login name inside the folder.
 */
#include "messagehistory.h"
#include "qtprint.h"
#include "wiredate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace {

using XmlDoc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// libxml2 decodes "gb2312" strictly through iconv: a stricter reader than the viewer needs.
XmlDoc parse(const QString &path)
{
    // The document is freed by xmlFreeDoc when the pointer goes out of scope. A file that fails to
    // parse gives a null pointer, which is how the tests check well-formedness. XML_PARSE_NONET
    // stops libxml2 from fetching anything over the network.
    return XmlDoc(xmlReadFile(QFile::encodeName(path).constData(), nullptr, XML_PARSE_NONET), xmlFreeDoc);
}

QString attr(xmlNode *node, const char *name)
{
    xmlChar *value = xmlGetProp(node, reinterpret_cast<const xmlChar *>(name));
    // A missing attribute gives a null value and so an empty QString, which a comparison then
    // reports as a mismatch.
    const QString text = value ? QString::fromUtf8(reinterpret_cast<const char *>(value)) : QString();
    xmlFree(value);
    return text;
}

QString content(xmlNode *node)
{
    xmlChar *value = xmlNodeGetContent(node);
    // xmlNodeGetContent joins the text of all descendants with entity references already resolved,
    // so escaped text comes back as it was written.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return text;
}

QStringList attributeNames(xmlNode *node)
{
    QStringList names;
    for (xmlAttr *a = node->properties; a; a = a->next)
        names << QString::fromUtf8(reinterpret_cast<const char *>(a->name));
    return names;
}

// Only element nodes are kept, so an index such as [2] for Text stays right even when whitespace
// text nodes sit between the parts.
QList<xmlNode *> children(xmlNode *node)
{
    QList<xmlNode *> list;
    for (xmlNode *child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            list << child;
    }
    return list;
}

QString name(xmlNode *node)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(node->name));
}

QString friendlyName(xmlNode *wrapper)
{
    // A part such as From keeps its value in the FriendlyName attribute of its first child
    // element.
    return attr(children(wrapper).value(0), "FriendlyName");
}

// Sender, title and time are fixed; only the id and text vary between calls.
HistoryMessage message(qint32 id, const QString &text)
{
    HistoryMessage m;
    m.id = id;
    m.fromObj = QStringLiteral("张三");
    m.title = QStringLiteral("周报");
    m.content = text;
    m.sendDateTime = QDateTime(QDate(2026, 5, 4), QTime(9, 8, 7));
    return m;
}

class MessageHistoryTest : public testing::Test
{
protected:
    QString msgPath() const { return m_dir.filePath(QStringLiteral("Msg")); }
    // The login "zhang" names the file, and 7 is the session written as FirstSessionID when the
    // file is created.
    MessageHistory history() const { return MessageHistory(msgPath(), QStringLiteral("zhang"), 7); }

    QByteArray fileBytes() const
    {
        QFile file(history().filePath());
        // Gives an empty array when the file cannot be opened, so the byte checks then fail.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The folder is removed with its contents when the fixture is destroyed, so no test sees
    // another test's files.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(MessageHistoryTest, FirstMessageCreatesFolderAndFileWithLogAttributes)
{
    TCBMsg first{};
    first.id = 31;
    first.FromObj.set(QStringLiteral("张三"));
    first.Title.set(QStringLiteral("周报"));
    first.Content.set(QStringLiteral("你好"));
    first.TrueFileName.set(QStringLiteral("报告.doc"));
    first.FileName.set(QStringLiteral("20260504090807123m"));
    first.SendDateTime = toWireDate(QDateTime(QDate(2026, 5, 4), QTime(9, 8, 7)));
    // The first write creates both the Msg folder and the file, and LastSessionID takes this
    // message's id, 31.
    ASSERT_TRUE(SaveMsg(msgPath(), QStringLiteral("zhang"), 7, first));

    EXPECT_EQ(history().filePath(), QDir(msgPath()).filePath(QStringLiteral("zhang.xml")));
    const QByteArray bytes = fileBytes();
    // The exact bytes, including the CRLF line ends and the stylesheet instruction, are checked
    // raw because a parser would hide them.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n"
                                 "<?xml-stylesheet type='text/xsl' href='Msg.xsl'?>\r\n"
                                 "<Log FirstSessionID=\"7\" LastSessionID=\"31\">\r\n"));
    EXPECT_TRUE(bytes.endsWith("</Message>\r\n</Log>\r\n"));

    const XmlDoc doc = parse(history().filePath());
    ASSERT_TRUE(doc);
    xmlNode *log = xmlDocGetRootElement(doc.get());
    // Attribute order is part of the format, so the names are compared as an ordered list.
    EXPECT_EQ(attributeNames(log), (QStringList{"FirstSessionID", "LastSessionID"}));
    const QList<xmlNode *> messages = children(log);
    ASSERT_EQ(messages.size(), 1);
    xmlNode *m = messages[0];
    EXPECT_EQ(attributeNames(m), (QStringList{"Date", "Time", "DateTime", "SessionID"}));
    EXPECT_EQ(attr(m, "Date"), "2026-05-04");
    EXPECT_EQ(attr(m, "Time"), "09:08:07");
    EXPECT_EQ(attr(m, "DateTime"), "2026-05-04T09:08:073Z");
    EXPECT_EQ(attr(m, "SessionID"), "31");

    // The five parts in order, with nothing between them.
    QStringList parts;
    // Every child node is listed, text nodes included, so any whitespace between the parts would
    // show up as an extra name.
    for (xmlNode *child = m->children; child; child = child->next)
        parts << name(child);
    EXPECT_EQ(parts, (QStringList{"From", "To", "Text", "Truefilename", "Filename"}));
    const QList<xmlNode *> elements = children(m);
    EXPECT_EQ(friendlyName(elements[0]), QStringLiteral("张三"));
    EXPECT_EQ(friendlyName(elements[1]), QStringLiteral("周报"));
    EXPECT_EQ(attr(elements[2], "Style"),
              QStringLiteral("font-family:宋体;color:#000000;font-size:9pt;text-decoration:"));
    EXPECT_EQ(content(elements[2]), QStringLiteral("你好"));
    EXPECT_EQ(friendlyName(elements[3]), QStringLiteral("报告.doc"));
    EXPECT_EQ(friendlyName(elements[4]), QStringLiteral("20260504090807123m"));
}

TEST_F(MessageHistoryTest, AngleBracketsAreWrittenAsEntities)
{
    ASSERT_TRUE(history().append(message(1, QStringLiteral("a<b>c"))));
    // Checked in the raw bytes, since a parser would turn the entities back into characters.
    EXPECT_TRUE(fileBytes().contains("a&lt;b&gt;c</Text>"));
}

TEST_F(MessageHistoryTest, AwkwardTextsKeepTheFileWellFormedAndReadBack)
{
    struct Case {
        QString written;
        QString readBack;
    };
    // readBack is what a strict parser returns. Characters that XML 1.0 forbids vanish: controls
    // other than tab, CR and LF, NUL, a lone surrogate and U+FFFE. Tab, CRLF, quotes, ampersands
    // and characters outside GB2312, such as the emoji and the euro sign, come back unchanged.
    const QList<Case> cases = {
        {QStringLiteral("a<b>c"), QStringLiteral("a<b>c")},
        {QStringLiteral("R&D & <x>"), QStringLiteral("R&D & <x>")},
        {QStringLiteral("say \"hi\" 'there'"), QStringLiteral("say \"hi\" 'there'")},
        {QStringLiteral("tab\there\r\nline"), QStringLiteral("tab\there\r\nline")},
        {QStringLiteral("bell\x07 nul") + QChar(0) + QStringLiteral("esc\x1b end"), QStringLiteral("bell nulesc end")},
        {QStringLiteral("smile 😀 ok"), QStringLiteral("smile 😀 ok")},
        {QStringLiteral("GBK only: € 鎔 丂"), QStringLiteral("GBK only: € 鎔 丂")},
        {QStringLiteral("dashes ― and dots ・"), QStringLiteral("dashes ― and dots ・")},
        {QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral(" and ") + QChar(0xFFFE),
         QStringLiteral("lone  and ")},
        {QStringLiteral("]]> <![CDATA[ --> &amp;"), QStringLiteral("]]> <![CDATA[ --> &amp;")},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        HistoryMessage m = message(qint32(i + 1), cases[i].written);
        // The same text goes into From, To, Text and Truefilename, so each field's escaping is
        // checked: the three wrappers as attribute values and Text as element content.
        m.fromObj = cases[i].written;
        m.title = cases[i].written;
        m.trueFileName = cases[i].written;
        ASSERT_TRUE(history().append(m)) << i;
    }

    const XmlDoc doc = parse(history().filePath());
    ASSERT_TRUE(doc);
    const QList<xmlNode *> messages = children(xmlDocGetRootElement(doc.get()));
    ASSERT_EQ(messages.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const QList<xmlNode *> parts = children(messages[i]);
        EXPECT_EQ(content(parts[2]), cases[i].readBack) << i;
        EXPECT_EQ(friendlyName(parts[0]), cases[i].readBack) << i;
        EXPECT_EQ(friendlyName(parts[1]), cases[i].readBack) << i;
        EXPECT_EQ(friendlyName(parts[3]), cases[i].readBack) << i;
    }
}

TEST_F(MessageHistoryTest, MessagesStayInArrivalOrderAndLogAttributesNeverChange)
{
    constexpr int count = 25;
    for (int i = 1; i <= count; ++i)
        ASSERT_TRUE(history().append(message(100 + i, QStringLiteral("第%1条").arg(i))));

    EXPECT_TRUE(fileBytes().endsWith("</Log>\r\n"));
    const XmlDoc doc = parse(history().filePath());
    ASSERT_TRUE(doc);
    xmlNode *log = xmlDocGetRootElement(doc.get());
    EXPECT_EQ(attr(log, "FirstSessionID"), "7");
    // LastSessionID keeps the first message's id, 101, and FirstSessionID keeps the constructor's
    // 7, however many messages follow.
    EXPECT_EQ(attr(log, "LastSessionID"), "101");
    const QList<xmlNode *> messages = children(log);
    ASSERT_EQ(messages.size(), count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(attr(messages[i], "SessionID"), QString::number(101 + i));
        EXPECT_EQ(content(children(messages[i])[2]), QStringLiteral("第%1条").arg(i + 1));
    }
}

TEST_F(MessageHistoryTest, InterruptedWriteIsRepairedKeepingEveryCompleteMessage)
{
    ASSERT_TRUE(history().append(message(1, QStringLiteral("one"))));
    ASSERT_TRUE(history().append(message(2, QStringLiteral("two"))));
    // Cut the file inside the second message, as a crash during its write would.
    QFile file(history().filePath());
    const QByteArray bytes = fileBytes();
    // bytes is read before the resize. Cutting the file 20 bytes before "two" leaves the second
    // message unfinished and drops the closing </Log>.
    ASSERT_TRUE(file.resize(bytes.indexOf("two") - 20));

    // The next append must rebuild the file from the complete messages only, so message 2 is lost
    // and message 3 follows message 1.
    ASSERT_TRUE(history().append(message(3, QStringLiteral("three"))));
    const XmlDoc doc = parse(history().filePath());
    ASSERT_TRUE(doc);
    const QList<xmlNode *> messages = children(xmlDocGetRootElement(doc.get()));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(attr(messages[0], "SessionID"), "1");
    EXPECT_EQ(attr(messages[1], "SessionID"), "3");
}

TEST_F(MessageHistoryTest, ForeignFileIsSetAsideAndLoggingStartsAfresh)
{
    ASSERT_TRUE(QDir().mkpath(msgPath()));
    QFile foreign(history().filePath());
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("not a history at all");
    foreign.close();

    // The existing file holds no log, so append moves it aside and starts a new log in its place.
    ASSERT_TRUE(history().append(message(9, QStringLiteral("after"))));
    EXPECT_TRUE(parse(history().filePath()));
    // The moved copy has a name matching zhang.xml.*.bad, and its bytes must be unchanged.
    const QStringList kept = QDir(msgPath()).entryList({QStringLiteral("zhang.xml.*.bad")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    QFile aside(QDir(msgPath()).filePath(kept[0]));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), "not a history at all");
}

TEST_F(MessageHistoryTest, LoginNameCannotLeaveTheFolder)
{
    // A login with ../ parts must still produce a file directly inside the Msg folder.
    MessageHistory sneaky(msgPath(), QStringLiteral("../../etc/x"), 1);
    ASSERT_TRUE(sneaky.append(message(1, QStringLiteral("x"))));
    EXPECT_EQ(QFileInfo(sneaky.filePath()).absolutePath(), QDir(msgPath()).absolutePath());
    EXPECT_TRUE(QFile::exists(sneaky.filePath()));
}
