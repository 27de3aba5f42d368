#pragma once

#include "boardappearance.h"

#include <QColor>
#include <QSize>

// What the colour window changes on the board, without knowing the board's window.
class BoardLook
{
public:
    virtual const BoardAppearance &appearance() const = 0;
    virtual QColor backgroundColour() const = 0;
    virtual QSize boardSize() const = 0;
    // Resizes the board to the stored size within what the screen allows; the size it took.
    virtual QSize applyStoredSize(QSize stored) = 0;
    virtual void SetAllObjColor(const BoardAppearance &appearance) = 0;

protected:
    ~BoardLook() = default;
};
