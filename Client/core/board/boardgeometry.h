#pragma once

#include <QRect>
#include <QSize>

#include <array>

namespace board {

inline constexpr int kCellCount = 37;
inline constexpr int kDesignTopHeight = 41;

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int roundHalfEven(double value);

// Row 0..5 and column 0..6 (0 = Sunday) of cell 1..37.
inline int cellRow(int cell)
{
    return (cell - 1) / 7;
}
inline int cellColumn(int cell)
{
    return (cell - 1) % 7;
}

// Where every part of the grid goes for a client area of the given size.
struct BoardGeometry {
    int columnWidth = 0;
    int rowHeight = 0;
    std::array<QRect, 7> weekdayCaptions; // Sunday first
    std::array<QRect, kCellCount> cells; // cells[n - 1] is the panel of cell n
    QRect infoPanel;
    QRect announcementPanel;
};

BoardGeometry ClearAll(QSize window, int topHeight = kDesignTopHeight);

} // namespace board
