/*
 * Pure rules behind the colour dialog: one compares two colours by their RGB value, the other
 * clamps the board's size on each axis on its own.
 */
#include "colourrules.h"

#include <algorithm>

namespace colour {

bool refusedColour(const QColor &chosen, const QColor &windowColour)
{
    return chosen.rgb() == windowColour.rgb();
}

QSize clampBoardSize(QSize wanted, QSize minimum, QSize screen)
{
    // Taking the max with the minimum keeps lo no greater than hi for std::clamp: with minimum
    // width 400 and screen width 300, the width becomes 400.
    const int width = std::clamp(wanted.width(), minimum.width(), std::max(minimum.width(), screen.width()));
    const int height = std::clamp(wanted.height(), minimum.height(), std::max(minimum.height(), screen.height()));
    return {width, height};
}

} // namespace colour
