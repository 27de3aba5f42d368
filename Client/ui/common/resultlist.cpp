/*
 * Shows query results as a flat tree whose items remember their arrival index, so sorting never
 * loses which stored row an item came from. setRows keeps the rows, rebuilds the items and
 * re-applies the last chosen sort, while header clicks go through sortByColumn. shownOrder reads
 * the indices back in display order, and shownRows, exportTo and print all work from it. Call
 * setColumns before setRows, because column widths are sized over the captions.
 */
#include "resultlist.h"

#include <QCollator>
#include <QHeaderView>
#include <QPrinter>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data role holding the row's index in m_rows, stored on column 0.
enum { RowRole = Qt::UserRole + 1 };

// Numbers compare as numbers, texts by the locale.
class ResultItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Compares on the view's sort column. When both cells parse as numbers the comparison is
    // numeric, so "9" sorts before "10"; otherwise it uses the default locale's collation. An item
    // outside any view compares on column 0.
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QString a = text(column);
        const QString b = other.text(column);
        bool aNumber = false;
        bool bNumber = false;
        const double x = a.toDouble(&aNumber);
        const double y = b.toDouble(&bNumber);
        if (aNumber && bNumber)
            return x < y;
        static const QCollator collator;
        return collator.compare(a, b) < 0;
    }
};

} // namespace

ResultList::ResultList(QWidget *parent)
    : QWidget(parent)
    , m_view(new QTreeWidget)
{
    m_view->setRootIsDecorated(false);
    m_view->setAlternatingRowColors(true);
    m_view->setUniformRowHeights(true);
    m_view->header()->setSectionsClickable(true);
    m_view->header()->setSortIndicatorShown(true);
    m_view->header()->setSortIndicator(-1, Qt::AscendingOrder); // arrival order until a column is chosen
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_view->header(), &QHeaderView::sectionClicked, this, &ResultList::sortByColumn);
    connect(m_view, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { emit rowActivated(item->data(0, RowRole).toInt()); });
}

void ResultList::setColumns(const QStringList &captions)
{
    m_captions = captions;
    m_view->setHeaderLabels(captions);
}

void ResultList::setRows(const QList<QStringList> &rows)
{
    m_rows = rows;
    m_view->clear();
    for (int row = 0; row < rows.size(); ++row) {
        // The item takes the row's cells as its column texts and is owned by the view.
        auto *item = new ResultItem(m_view, rows[row]);
        item->setData(0, RowRole, row);
    }
    // A sort chosen before this call persists across refills; with none (-1), items stay in
    // arrival order.
    if (m_sortColumn >= 0)
        m_view->sortItems(m_sortColumn, m_order);
    for (int column = 0; column < m_captions.size(); ++column)
        m_view->resizeColumnToContents(column);
}

int ResultList::rowCount() const
{
    return m_view->topLevelItemCount();
}

QList<int> ResultList::shownOrder() const
{
    QList<int> order;
    for (int i = 0; i < m_view->topLevelItemCount(); ++i)
        order.append(m_view->topLevelItem(i)->data(0, RowRole).toInt());
    return order;
}

void ResultList::sortByColumn(int column)
{
    // The same column while ascending flips to descending; any other click, including the same
    // column while descending, sorts ascending. Clicking column 2 three times gives ascending,
    // descending, ascending.
    m_order = (column == m_sortColumn && m_order == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = column;
    m_view->header()->setSortIndicator(column, m_order);
    m_view->sortItems(column, m_order);
}

QList<QStringList> ResultList::shownRows() const
{
    QList<QStringList> rows;
    // Maps each shown item back to its stored row, so the result follows the current sort.
    for (int row : shownOrder())
        rows.append(m_rows[row]);
    return rows;
}

ExportOutcome ResultList::exportTo(const QString &title, const QString &folder, const WorkbookOpener &open) const
{
    return CopyDbDataToExcel(m_captions, shownRows(), title, folder, open);
}

void ResultList::print(QPrinter &printer, const QString &title) const
{
    // The title, captions and cells are escaped, so text such as "a<b" prints literally instead of
    // as markup.
    QString html = QStringLiteral("<h3>%1</h3><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>")
                       .arg(title.toHtmlEscaped());
    for (const QString &caption : m_captions)
        html += QStringLiteral("<th>%1</th>").arg(caption.toHtmlEscaped());
    html += QStringLiteral("</tr>");
    for (const QStringList &row : shownRows()) {
        html += QStringLiteral("<tr>");
        for (const QString &cell : row)
            html += QStringLiteral("<td>%1</td>").arg(cell.toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    QTextDocument document;
    document.setHtml(html);
    document.print(&printer);
}
