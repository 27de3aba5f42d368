#pragma once

#include "excelexport.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class QPrinter;
class QTreeWidget;

// A list of query results: sortable columns (a click on the sorted column flips the order,
// another column sorts ascending), a double-click that reports the row, export to a workbook
// and printing. It keeps the result set its rows came from alive (owner) for as long as it
// lives, so each answer belongs to the window that shows it.
class ResultList : public QWidget
{
    Q_OBJECT

public:
    explicit ResultList(QWidget *parent = nullptr);

    void setColumns(const QStringList &captions);
    // Rows in arrival order; a row's number is its index here, whatever the sorting.
    void setRows(const QList<QStringList> &rows);
    void setOwner(const QVariant &resultSet) { m_owner = resultSet; }
    const QVariant &owner() const { return m_owner; }

    int rowCount() const;
    // Row numbers in the order shown.
    QList<int> shownOrder() const;
    void sortByColumn(int column);
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_order; }

    // The shown rows as the workbook export takes them: captions, then cells.
    QStringList captions() const { return m_captions; }
    QList<QStringList> shownRows() const;
    // Writes a workbook with the title into folder and opens it.
    ExportOutcome exportTo(const QString &title, const QString &folder,
                           const WorkbookOpener &open = openWithDesktop) const;
    void print(QPrinter &printer, const QString &title) const;

    QTreeWidget *view() const { return m_view; }

signals:
    void rowActivated(int row);

private:
    QTreeWidget *m_view;
    QStringList m_captions;
    QList<QStringList> m_rows;
    QVariant m_owner;
    int m_sortColumn = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
};
