/*
 * Positions an alert and moves its top edge phase by phase; the form calls step every 30 ms.
 */
#include "alertmotion.h"

namespace shell {

QPoint AlertSlots::startPosition(const QRect &workArea, QSize size, int slot)
{
    // Slot 1 in a 1024x768 area with a 183x125 alert starts at (838, 653); slot 0 starts at y 778,
    // below the area.
    return QPoint(workArea.left() + workArea.width() - size.width() - 3,
                  workArea.top() + workArea.height() + 10 - slot * size.height());
}

AlertMotion::AlertMotion(const QRect &workArea, QSize size, int top, bool autoClose, int showMs)
    : m_restTop(workArea.top() + workArea.height() - size.height())
    , m_bottom(workArea.top() + workArea.height())
    , m_top(top)
    , m_autoClose(autoClose)
    , m_showMs(showMs)
{
}

bool AlertMotion::step()
{
    switch (m_phase) {
    case Rising:
        if (m_top > m_restTop)
            m_top -= kAlertStepPixels;
        else
            m_phase = Shown;
        return true;
    case Shown:
        // Returning false here lets the form stop its timer and keep a non-closing alert where it
        // is.
        if (!m_autoClose)
            return false;
        m_shownFor += kAlertStepMs;
        if (m_shownFor >= m_showMs)
            m_phase = Falling;
        return true;
    case Falling:
        if (m_top < m_bottom)
            m_top += kAlertStepPixels;
        else
            m_phase = Finished;
        return m_phase != Finished;
    case Finished: break;
    }
    return false;
}

} // namespace shell
