/*
 * Checks the spreadsheet export by writing workbooks into a temporary folder and reading them
 * back. CopyDbDataToExcel takes header texts, rows, a title, a target folder and an opener
 * callback. It reports the written path, whether the opener succeeded, and the formatted range;
 * HRang gives column letters. WorkbookReader extracts members from the zip archive with the unzip
 * program and rebuilds each cell's text, font, border and alignment. It must read shared strings
 * and styles before the sheet, because cells refer to both by index.
 */
#include "excelexport.h"
#include "qtprint.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// unzip -p prints one archive member to standard output. A missing program or member yields an
// empty array, which the readers treat as no content.
QByteArray member(const QString &workbook, const QString &name)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), workbook, name});
    unzip.waitForFinished(30000);
    return unzip.readAllStandardOutput();
}

struct Font {
    QString name;
    double size = 0;
    bool bold = false;
};

struct CellStyle {
    Font font;
    bool bordered = false;
    QString horizontal;
};

struct Cell {
    QString text;
    CellStyle style;
};

// Reads back what a spreadsheet program would show: each cell's text and its formatting.
class WorkbookReader
{
public:
    // The order matters: readCells looks up indexes into m_strings and m_styles, which the first
    // two calls fill.
    explicit WorkbookReader(const QString &path)
    {
        readStrings(member(path, QStringLiteral("xl/sharedStrings.xml")));
        readStyles(member(path, QStringLiteral("xl/styles.xml")));
        readCells(member(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    }

    // Keyed by cell reference such as B1; a cell absent from the sheet is absent here.
    QHash<QString, Cell> cells;

private:
    // Each t element is collected in document order, so a string's list position is its
    // shared-string index.
    void readStrings(const QByteArray &xml)
    {
        QXmlStreamReader reader(xml);
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == u"t")
                m_strings << reader.readElementText();
        }
    }

    // section records which of the four containers opened last, so font, border and xf elements
    // are read only in their own list, and xf elements under cellStyleXfs are skipped. Any element
    // inside a border that carries a style attribute marks that border as drawn. fontId and
    // borderId are positions in these lists, and QList::value gives a default for an id out of
    // range.
    void readStyles(const QByteArray &xml)
    {
        QList<Font> fonts;
        QList<bool> borders;
        QXmlStreamReader reader(xml);
        QString section;
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement())
                continue;
            const auto name = reader.name();
            const auto attrs = reader.attributes();
            if (name == u"fonts" || name == u"borders" || name == u"cellXfs" || name == u"cellStyleXfs")
                section = name.toString();
            else if (section == u"fonts" && name == u"font")
                fonts << Font{};
            else if (section == u"fonts" && name == u"b")
                fonts.last().bold = true;
            else if (section == u"fonts" && name == u"sz")
                fonts.last().size = attrs.value(QLatin1String("val")).toDouble();
            else if (section == u"fonts" && name == u"name")
                fonts.last().name = attrs.value(QLatin1String("val")).toString();
            else if (section == u"borders" && name == u"border")
                borders << false;
            else if (section == u"borders" && attrs.hasAttribute(QLatin1String("style")))
                borders.last() = true;
            else if (section == u"cellXfs" && name == u"xf")
                m_styles << CellStyle{fonts.value(attrs.value(QLatin1String("fontId")).toInt()),
                                      borders.value(attrs.value(QLatin1String("borderId")).toInt()),
                                      {}};
            else if (section == u"cellXfs" && name == u"alignment")
                m_styles.last().horizontal = attrs.value(QLatin1String("horizontal")).toString();
        }
    }

    // Each c element sets the current reference and takes its style from the s attribute; a
    // missing attribute means style 0. The v that follows is read as a shared-string index.
    void readCells(const QByteArray &xml)
    {
        QXmlStreamReader reader(xml);
        QString ref;
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement())
                continue;
            if (reader.name() == u"c") {
                ref = reader.attributes().value(QLatin1String("r")).toString();
                cells[ref].style = m_styles.value(reader.attributes().value(QLatin1String("s")).toInt());
            } else if (reader.name() == u"v") {
                cells[ref].text = m_strings.value(reader.readElementText().toInt());
            }
        }
    }

    QStringList m_strings;
    QList<CellStyle> m_styles;
};

} // namespace

// Indexes start at 0: 25 is Z, 26 is AA and 77 is BZ. 78 gives an empty string, so letters stop at
// BZ.
TEST(ExcelExport, ColumnLettersRunFromAToBZ)
{
    const QList<std::pair<int, QString>> cases = {{0, "A"},   {25, "Z"},  {26, "AA"}, {51, "AZ"},
                                                  {52, "BA"}, {77, "BZ"}, {78, ""}};
    for (const auto &[k, letters] : cases)
        EXPECT_EQ(HRang(k), letters) << k;
}

// Three headers and two rows put the title in B1, the headers in row 2 and the data in rows 3 and
// 4, so the formatted block is A2:C4.
TEST(ExcelExport, ThreeColumnsAndTwoRowsFillA2ToC4AsLaidOut)
{
    QTemporaryDir dir;
    QString openedPath;
    const ExportOutcome outcome =
        CopyDbDataToExcel({QStringLiteral("日期"), QStringLiteral("标题"), QStringLiteral("状态")},
                          {{QStringLiteral("2026-05-04"), QStringLiteral("周报"), QStringLiteral("待办")},
                           {QStringLiteral("2026-05-05"), QStringLiteral("月度计划汇总"), QStringLiteral("办完")}},
                          QStringLiteral("任务查询"), dir.path(), [&](const QString &path) {
                              // The opener returning true is what makes outcome.opened true.
                              openedPath = path;
                              return true;
                          });

    ASSERT_FALSE(outcome.path.isEmpty());
    EXPECT_TRUE(outcome.opened);
    EXPECT_EQ(openedPath, outcome.path);
    EXPECT_EQ(outcome.formattedRange, "A2:C4");

    const WorkbookReader book(outcome.path);
    EXPECT_EQ(book.cells.value("B1").text, QStringLiteral("任务查询"));
    EXPECT_EQ(book.cells.value("B1").style.font.size, 12);

    const QHash<QString, QString> expected = {
        {"A2", QStringLiteral("日期")},       {"B2", QStringLiteral("标题")},         {"C2", QStringLiteral("状态")},
        {"A3", QStringLiteral("2026-05-04")}, {"B3", QStringLiteral("周报")},         {"C3", QStringLiteral("待办")},
        {"A4", QStringLiteral("2026-05-05")}, {"B4", QStringLiteral("月度计划汇总")}, {"C4", QStringLiteral("办完")},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const Cell cell = book.cells.value(it.key());
        EXPECT_EQ(cell.text, it.value()) << it.key().toStdString();
        EXPECT_EQ(cell.style.font.name, QStringLiteral("宋体")) << it.key().toStdString();
        EXPECT_EQ(cell.style.font.size, 9) << it.key().toStdString();
        // Only the header row, row 2, is bold.
        EXPECT_EQ(cell.style.font.bold, it.key().endsWith(u'2')) << it.key().toStdString();
        EXPECT_TRUE(cell.style.bordered) << it.key().toStdString();
        EXPECT_EQ(cell.style.horizontal, "center") << it.key().toStdString();
    }
    // Nothing is written right of column C or below row 4.
    EXPECT_FALSE(book.cells.contains("D2"));
    EXPECT_FALSE(book.cells.contains("A5"));
    EXPECT_TRUE(member(outcome.path, QStringLiteral("xl/workbook.xml")).contains("name=\"Sheet1\""));
}

// A failing opener leaves opened false and the file in the given folder. One header and no rows
// format only A2.
TEST(ExcelExport, WithoutADesktopProgramTheWorkbookStaysWhereItWasWritten)
{
    QTemporaryDir dir;
    const ExportOutcome outcome = CopyDbDataToExcel({QStringLiteral("名称")}, {}, QStringLiteral("空"), dir.path(),
                                                    [](const QString &) { return false; });
    EXPECT_FALSE(outcome.opened);
    EXPECT_TRUE(QFile::exists(outcome.path));
    EXPECT_TRUE(outcome.path.startsWith(dir.path()));
    EXPECT_EQ(outcome.formattedRange, "A2:A2");
}
