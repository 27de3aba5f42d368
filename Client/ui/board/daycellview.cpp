/*
 * Paints one calendar day cell as rows: a caption row, then one row per plan with its state image
 * and state colour. setCell points the view at model data it does not own, clears the selection
 * and recomputes the scroll range. Painting is skipped until both a cell and an appearance are
 * set. Presses, double clicks and moves are mapped to rows through rowAt and re-emitted as row
 * signals, and tooltips come from the caption row alone.
 */
#include "daycellview.h"

#include "shellicons.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace {
constexpr int kIndent = 6;
constexpr int kImageSize = 14;
constexpr int kPlanPointSize = 9;
} // namespace

DayCellView::DayCellView(int number, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_number(number)
{
    setObjectName(QStringLiteral("TreeView%1").arg(number));
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setScrollBarsShown(false);
}

bool DayCellView::isWeekendTag() const
{
    // Cells count from 1 in rows of seven, so columns 0 and 6 are the ends of a week row, and
    // every cell from 36 on also counts. Example: cell 8 gives column 0 and cell 14 column 6; cell
    // 10 gives column 2 and is not tagged.
    const int column = (m_number - 1) % 7;
    return column == 0 || column == 6 || m_number >= 36;
}

void DayCellView::setCell(const board::DayCell *cell)
{
    m_cell = cell;
    // The previous selected row may not exist in the new cell, so the selection is cleared.
    m_selected = -1;
    updateScrollRange();
    viewport()->update();
}

void DayCellView::setScrollBarsShown(bool shown)
{
    m_scrollBars = shown;
    const Qt::ScrollBarPolicy policy = shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setVerticalScrollBarPolicy(policy);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the bars off, the view is pinned to the top because no bar remains to scroll back with.
    if (!shown)
        verticalScrollBar()->setValue(0);
}

void DayCellView::setSelectedRow(int row)
{
    m_selected = row;
    viewport()->update();
}

int DayCellView::rowHeight() const
{
    // Three pixels of padding above the font height; rowAt, painting and the scroll range all use
    // this value.
    return fontMetrics().height() + 3;
}

int DayCellView::rowCount() const
{
    if (!m_cell || m_cell->isEmpty())
        return 0;
    // The caption plus one row per plan. Missing or empty data gives no rows at all, not even the
    // caption.
    return 1 + int(m_cell->plans.size());
}

void DayCellView::updateScrollRange()
{
    // Example: 5 rows of 18 pixels in an 80-pixel viewport overflow by 10, so the bar ranges
    // 0..10. Content shorter than the viewport gives a range of 0..0.
    const int overflow = rowCount() * rowHeight() - viewport()->height();
    verticalScrollBar()->setRange(0, std::max(0, overflow));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(rowHeight());
}

void DayCellView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

int DayCellView::rowAt(QPoint p) const
{
    // Adds the scroll offset before dividing by the row height; points below the last row give -1.
    const int row = (p.y() + verticalScrollBar()->value()) / rowHeight();
    return row >= 0 && row < rowCount() ? row : -1;
}

const board::PlanNode *DayCellView::node(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    // Row 0 is the caption; rowCount is non-zero only for a non-empty cell, so the dereference has
    // data behind it.
    return row == 0 ? &*m_cell->caption : &m_cell->plans[row - 1];
}

void DayCellView::paintEvent(QPaintEvent *)
{
    if (!m_cell || m_cell->isEmpty() || !m_appearance)
        return;
    QPainter p(viewport());
    p.setRenderHint(QPainter::TextAntialiasing);
    const int h = rowHeight();
    const int w = viewport()->width();
    // Shifts the painter by the scroll offset so rows can be drawn at content coordinates.
    p.translate(0, -verticalScrollBar()->value());
    const QColor cellColor = isWeekendTag() ? m_appearance->WeekColor : m_appearance->OtherColor;

    for (int row = 0; row < rowCount(); ++row) {
        const board::PlanNode &n = *node(row);
        const QRect line(0, row * h, w, h);
        if (row == m_selected)
            p.fillRect(line.adjusted(1, 0, -1, 0), QColor(255, 255, 255, 70));
        QFont f = font();
        QColor colour = cellColor;
        int left = 3;
        if (row == 0) {
            f.setBold(true);
            if (m_cell->today) {
                // Today's caption: the inverse of the window colour, underlined, one point larger.
                const QRgb form = m_appearance->FormColor.rgb();
                // Example: a form colour of (240, 200, 16) gives (15, 55, 239).
                colour = QColor(qRed(form) ^ 0xFF, qGreen(form) ^ 0xFF, qBlue(form) ^ 0xFF);
                f.setUnderline(true);
                f.setPointSizeF(f.pointSizeF() + 1);
            }
        } else {
            f.setPointSize(kPlanPointSize);
            // Waiting and doing plans have their own colours; every other image index takes the
            // done text colour.
            colour = n.imageIndex == board::kImageWaiting ? m_appearance->WaitColor
                : n.imageIndex == board::kImageDoing      ? m_appearance->DoingColor
                                                          : m_appearance->doneTextColor();
            // The image is centred vertically in the row, and the text starts 3 pixels after it.
            p.drawPixmap(kIndent, line.top() + (h - kImageSize) / 2, kImageSize, kImageSize,
                         shell::nodeImage(n.imageIndex));
            left = kIndent + kImageSize + 3;
        }
        p.setFont(f);
        p.setPen(colour);
        const QRect textRect = line.adjusted(left, 0, -2, 0);
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(f).elidedText(n.text, Qt::ElideRight, textRect.width()));
    }
}

void DayCellView::mousePressEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    // Only left presses select and emit; the base handler still runs for every press.
    if (row >= 0 && event->button() == Qt::LeftButton) {
        setSelectedRow(row);
        emit rowClicked(this, row);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void DayCellView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    if (row >= 0)
        emit rowDoubleClicked(this, row);
}

QString DayCellView::toolTipAt(QPoint viewportPoint) const
{
    return m_cell && rowAt(viewportPoint) == 0 ? m_cell->tooltip : QString();
}

bool DayCellView::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QString tip = toolTipAt(help->pos());
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, viewport());
    // Tooltip events are consumed even when there is no text, which hides any earlier tip.
    return true;
}

void DayCellView::mouseMoveEvent(QMouseEvent *event)
{
    // Emits on every move, including -1 off the rows; TFClient skips repeats of the same node.
    emit rowHovered(this, rowAt(event->position().toPoint()));
    QAbstractScrollArea::mouseMoveEvent(event);
}
