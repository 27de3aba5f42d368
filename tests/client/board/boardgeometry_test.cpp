/*
 * Checks the board layout helpers: rounding halves to even, the grid that splits a window into
 * seven columns and six rows of cells under a fixed top strip, and the mapping from a 1-based cell
 * number to its row and column.
 */
#include "boardgeometry.h"

#include <gtest/gtest.h>

using namespace board;

TEST(MonthBoardGeometry, RoundsHalvesToEven)
{
    EXPECT_EQ(roundHalfEven(42.5), 42);
    EXPECT_EQ(roundHalfEven(43.5), 44);
    // 21.57 is no tie and rounds to the nearer 22; -0.5 lies halfway between -1 and 0 and goes to
    // the even 0.
    EXPECT_EQ(roundHalfEven(21.57), 22);
    EXPECT_EQ(roundHalfEven(-0.5), 0);
}

TEST(MonthBoardGeometry, TableOfWindowSizes)
{
    struct Case {
        int width, height, column, row;
    };
    // Each expected pair follows (width − 7) / 7 and (height − 61) / 6 rounded half to even, e.g.
    // 1920x1080 gives 1913/7 = 273.3 → 273 and 1019/6 = 169.8 → 170.
    const Case cases[] = {
        {750, 575, 106, 86}, // design size: 743/7 = 106.14, 514/6 = 85.67
        {158, 322, 22, 44}, // minimum: 261/6 = 43.5 goes up to the even 44
        {317, 316, 44, 42}, // 255/6 = 42.5 goes down to the even 42
        {400, 500, 56, 73},  {1920, 1080, 273, 170},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const BoardGeometry g = ClearAll(QSize(c.width, c.height));
        EXPECT_EQ(g.columnWidth, c.column);
        EXPECT_EQ(g.rowHeight, c.row);
        EXPECT_EQ(g.weekdayCaptions[6], QRect(6 * c.column, 4, c.column, kDesignTopHeight));
        // cells is indexed from 0, so index 13 is the fourteenth cell, in row 1 and column 6.
        EXPECT_EQ(g.cells[0], QRect(0, kDesignTopHeight, c.column, c.row));
        EXPECT_EQ(g.cells[13], QRect(6 * c.column, kDesignTopHeight + c.row, c.column, c.row));
        // Cells 36 and 37 open the last row, the information panel and the announcements follow.
        EXPECT_EQ(g.cells[35], QRect(0, kDesignTopHeight + 5 * c.row, c.column, c.row));
        EXPECT_EQ(g.cells[36].left(), c.column);
        EXPECT_EQ(g.infoPanel, QRect(2 * c.column, kDesignTopHeight + 5 * c.row, 3 * c.column, c.row));
        EXPECT_EQ(g.announcementPanel, QRect(5 * c.column, kDesignTopHeight + 5 * c.row, 2 * c.column, c.row));
    }
}

TEST(MonthBoardGeometry, RowsAndColumnsOfCells)
{
    // Cell numbers start at 1: cell n sits in row (n − 1) / 7 and column (n − 1) % 7, so cell 37
    // gives 36 / 7 = 5 and 36 % 7 = 1.
    EXPECT_EQ(cellRow(1), 0);
    EXPECT_EQ(cellColumn(1), 0);
    EXPECT_EQ(cellRow(7), 0);
    EXPECT_EQ(cellColumn(7), 6);
    EXPECT_EQ(cellRow(8), 1);
    EXPECT_EQ(cellColumn(8), 0);
    EXPECT_EQ(cellRow(37), 5);
    EXPECT_EQ(cellColumn(37), 1);
}
