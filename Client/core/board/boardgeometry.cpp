/*
 * Computes where the weekday captions, the 37 day cells and the two panels after the last cell sit
 * for a given client size.
 */
#include "boardgeometry.h"

#include <cfenv>
#include <cmath>

namespace board {

int roundHalfEven(double value)
{
    // The rounding mode is saved and restored so callers keep theirs.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(previous);
    return static_cast<int>(rounded);
}

BoardGeometry ClearAll(QSize window, int topHeight)
{
    BoardGeometry g;
    // A 707-wide window gives (707 - 7) / 7 = 100; a 400-high one with top 41 gives 339 / 6 =
    // 56.5, rounded to 56.
    g.columnWidth = roundHalfEven((window.width() - 7) / 7.0);
    g.rowHeight = roundHalfEven((window.height() - topHeight - 20) / 6.0);
    const int c = g.columnWidth;
    const int r = g.rowHeight;
    for (int i = 0; i < 7; ++i)
        g.weekdayCaptions[i] = QRect(c * i, 4, c, topHeight);
    for (int n = 1; n <= kCellCount; ++n)
        g.cells[n - 1] = QRect(c * cellColumn(n), topHeight + r * cellRow(n), c, r);
    const QRect last = g.cells[kCellCount - 1];
    // Cell 37 is row 5, column 1, so the info panel covers columns 2 to 4 and the announcement
    // panel columns 5 and 6 of that row.
    g.infoPanel = QRect(last.left() + c, last.top(), 3 * c, r);
    g.announcementPanel = QRect(last.left() + 4 * c, last.top(), 2 * c, r);
    return g;
}

} // namespace board
