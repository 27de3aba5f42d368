#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace shell {

inline constexpr int kAlertStepMs = 30;
inline constexpr int kAlertStepPixels = 15;
inline constexpr QSize kAlertSize(183, 125);

// The slot counter of the open alerts: 1, 2, 3, 4, 5, then 0 (which starts below the work area).
class AlertSlots
{
public:
    int take() { return m_msf = m_msf >= 5 ? 0 : m_msf + 1; }
    void release()
    {
        if (m_msf > 0)
            --m_msf;
    }
    int current() const { return m_msf; }

    // Where an alert of that slot starts: stacked upwards from the bottom-right corner.
    static QPoint startPosition(const QRect &workArea, QSize size, int slot);

private:
    int m_msf = 0;
};

// How an alert slides: up by 15 pixels every 30 ms until it is fully in the work area, then it
// stays; an auto-closing one waits its time, slides down out of sight and is finished.
class AlertMotion
{
public:
    enum Phase { Rising = 0, Shown = 1, Falling = 2, Finished = -1 };

    AlertMotion(const QRect &workArea, QSize size, int top, bool autoClose, int showMs);

    // One step of 30 ms; returns false once nothing will move any more.
    bool step();
    int top() const { return m_top; }
    Phase phase() const { return m_phase; }
    bool shouldClose() const { return m_phase == Finished && m_autoClose; }

private:
    int m_restTop;
    int m_bottom;
    int m_top;
    bool m_autoClose;
    int m_showMs;
    int m_shownFor = 0;
    Phase m_phase = Rising;
};

} // namespace shell
