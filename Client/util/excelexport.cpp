/*
 * Writes a captioned table into a new xlsx workbook with libxlsxwriter and reports what happened.
 * CopyDbDataToExcel sizes the table to the widest of the captions and rows and creates a
 * time-stamped file in the folder. It writes the title, then the caption row and the item rows
 * with the shared formats from tableFormat, and sets each column's width from the displayWidth
 * values gathered while writing. HRang names the last column for the reported range. The opener is
 * tried only after the workbook has closed without error.
 */
#include "excelexport.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <xlsxwriter.h>

#include <algorithm>

namespace {

constexpr int letterCount = 78;
constexpr double tableFontSize = 9;

// Display width in character cells: CJK and other wide characters take two.
double displayWidth(const QString &text)
{
    double width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

lxw_format *tableFormat(lxw_workbook *workbook, bool bold)
{
    lxw_format *format = workbook_add_format(workbook);
    format_set_font_name(format, "宋体");
    format_set_font_size(format, tableFontSize);
    format_set_border(format, LXW_BORDER_THIN);
    format_set_align(format, LXW_ALIGN_CENTER);
    format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
    if (bold)
        format_set_bold(format);
    return format;
}

QString workbookPath(const QString &folder)
{
    // The millisecond stamp gives two exports made within the same second different file names.
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyyMMdd-hhmmsszzz");
    return QDir(folder).filePath(QStringLiteral("export-%1.xlsx").arg(stamp));
}

} // namespace

QString HRang(int k)
{
    // Outside 0..77 the result is empty, because the export has only that many column letters.
    if (k < 0 || k >= letterCount)
        return {};
    if (k < 26)
        return QString(QChar(u'A' + k));
    // Indexes 26..77 get two letters: k = 27 gives 'A' + 0 then 'A' + 1, which is "AB", and k = 77
    // gives "BZ".
    return QString(QChar(u'A' + (k / 26 - 1))) + QChar(u'A' + k % 26);
}

bool openWithDesktop(const QString &path)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return !opener.isEmpty() && QProcess::startDetached(opener, {path});
}

ExportOutcome CopyDbDataToExcel(const QStringList &captions, const QList<QStringList> &rows, const QString &title,
                                const QString &folder, const WorkbookOpener &open)
{
    qsizetype columns = captions.size();
    for (const QStringList &row : rows)
        columns = std::max(columns, row.size());
    // The clamp keeps at least one column, so the range always has a last letter, and at most 78,
    // so HRang can name every column.
    columns = std::clamp<qsizetype>(columns, 1, letterCount);

    ExportOutcome outcome;
    // Each early return leaves path empty and opened false.
    if (!QDir().mkpath(folder))
        return outcome;
    const QString path = workbookPath(folder);
    lxw_workbook *workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook)
        return outcome;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Sheet1");

    lxw_format *titleFormat = workbook_add_format(workbook);
    format_set_font_size(titleFormat, 12);
    // The title goes in row 0, column 1 (cell B1), above the table.
    worksheet_write_string(sheet, 0, 1, title.toUtf8().constData(), titleFormat);

    // The whole block from the captions to the last item is bordered, centred and fitted,
    // empty cells included, so the borders run without gaps.
    QList<double> widths(columns, 0);
    const auto writeRow = [&](lxw_row_t row, const QStringList &cells, lxw_format *format) {
        for (qsizetype column = 0; column < columns; ++column) {
            // Short rows are filled with empty strings, so their remaining cells still get the
            // bordered format.
            const QString text = column < cells.size() ? cells[column] : QString();
            worksheet_write_string(sheet, row, lxw_col_t(column), text.toUtf8().constData(), format);
            widths[column] = std::max(widths[column], displayWidth(text));
        }
    };
    writeRow(1, captions, tableFormat(workbook, true));
    lxw_format *itemFormat = tableFormat(workbook, false);
    for (qsizetype i = 0; i < rows.size(); ++i)
        writeRow(lxw_row_t(2 + i), rows[i], itemFormat);
    for (qsizetype column = 0; column < columns; ++column)
        worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), widths[column] + 2, nullptr);

    if (workbook_close(workbook) != LXW_NO_ERROR)
        return outcome;
    outcome.path = path;
    // libxlsxwriter rows are 0-based, so the caption row (index 1) is sheet row 2 and the last
    // item row is row 2 + rows. With 3 columns and 2 rows this gives "A2:C4".
    outcome.formattedRange = QStringLiteral("A2:%1%2").arg(HRang(int(columns - 1))).arg(2 + rows.size());
    // An empty opener function is never called and leaves opened false.
    outcome.opened = open && open(path);
    return outcome;
}
