/*
 * Checks two colour-dialog rules. A colour equal to the window colour is refused, while a change
 * of one step in any channel is accepted. A wanted board size is clamped, each dimension on its
 * own, between the minimum and the screen size.
 */
#include "colourrules.h"

#include <gtest/gtest.h>

namespace {

TEST(ColourDialogRules, SameColourAsTheWindowIsRefused)
{
    const QColor window(0x00, 0x80, 0xFF);
    EXPECT_TRUE(colour::refusedColour(QColor(0x00, 0x80, 0xFF), window));
    EXPECT_FALSE(colour::refusedColour(QColor(0x00, 0x80, 0xFE), window));
    EXPECT_FALSE(colour::refusedColour(QColor(0x01, 0x80, 0xFF), window));
}

TEST(ColourDialogRules, SizesAreClampedToTheMinimumAndTheScreen)
{
    const QSize minimum(158, 322);
    const QSize screen(1280, 1024);
    const std::pair<QSize, QSize> cases[] = {
        {{0, 0}, {158, 322}},
        {{2000, 2000}, {1280, 1024}},
        {{800, 296}, {800, 322}},
        {{800, 600}, {800, 600}},
    };
    // Each dimension is clamped on its own: 800x296 keeps width 800 and raises the height to the
    // minimum 322, while 2000x2000 is cut to the screen's 1280x1024.
    for (const auto &[wanted, taken] : cases)
        EXPECT_EQ(colour::clampBoardSize(wanted, minimum, screen), taken) << wanted.width() << "x" << wanted.height();
}

} // namespace
