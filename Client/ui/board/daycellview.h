#pragma once

#include "boardappearance.h"
#include "daycell.h"

#include <QAbstractScrollArea>

// One day cell drawn as a small tree: the caption in bold, the plans below it with their state
// image and colour. It cannot be collapsed; it scrolls only when scroll bars are switched on.
class DayCellView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    DayCellView(int number, QWidget *parent = nullptr);

    int number() const { return m_number; }
    // Tag 10 cells (weekend columns and the last row) use the weekend colour.
    bool isWeekendTag() const;

    void setCell(const board::DayCell *cell);
    void setAppearance(const BoardAppearance *appearance)
    {
        m_appearance = appearance;
        viewport()->update();
    }
    void setScrollBarsShown(bool shown);
    void setSelectedRow(int row);
    int selectedRow() const { return m_selected; }

    // Row under a point of the viewport: 0 caption, 1.. plans, -1 none.
    int rowAt(QPoint viewportPoint) const;
    // Data of a row: caption stub or plan headline.
    const board::PlanNode *node(int row) const;
    // The caption row's tooltip: lunar day, solar term and festivals; empty elsewhere.
    QString toolTipAt(QPoint viewportPoint) const;

signals:
    void rowClicked(DayCellView *cell, int row);
    void rowDoubleClicked(DayCellView *cell, int row);
    void rowHovered(DayCellView *cell, int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    int rowHeight() const;
    int rowCount() const;
    void updateScrollRange();

    int m_number;
    const board::DayCell *m_cell = nullptr;
    const BoardAppearance *m_appearance = nullptr;
    bool m_scrollBars = false;
    int m_selected = -1;
};
