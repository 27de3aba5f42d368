#pragma once

#include <QRegion>

class QWidget;

namespace platform {

// The see-through mode of the board: outside the region the window shows what lies below it
// and clicks go to the windows below. An empty region switches the mode off.
void setSeeThrough(QWidget *window, const QRegion &opaque);

} // namespace platform
