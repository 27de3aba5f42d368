#include "seethrough.h"

#include <QWidget>

namespace platform {

void setSeeThrough(QWidget *window, const QRegion &opaque)
{
    // The window is translucent already (alpha channel); the shape keeps input to the texts.
    if (opaque.isEmpty())
        window->clearMask();
    else
        window->setMask(opaque);
}

} // namespace platform
