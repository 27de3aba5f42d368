/*
 * Moves a window by the mouse's movement between press and release, keeping the last global point
 * so that each move adds only the new delta. press arms a one-second single-shot timer whose
 * timeout calls stop, which ends the drag without emitting moved; only release within that time
 * reports the new position.
 */
#include "windowdrag.h"

#include <QWidget>

WindowDrag::WindowDrag(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    m_Timer1.setSingleShot(true);
    m_Timer1.setInterval(1000);
    connect(&m_Timer1, &QTimer::timeout, this, &WindowDrag::stop);
}

void WindowDrag::press(QPoint global)
{
    m_moveFlag = true;
    m_Opos = global;
    m_Timer1.start();
}

void WindowDrag::move(QPoint global)
{
    if (!m_moveFlag)
        return;
    m_window->move(m_window->pos() + (global - m_Opos));
    m_Opos = global;
}

void WindowDrag::release()
{
    if (!m_moveFlag)
        return;
    m_moveFlag = false;
    m_Timer1.stop();
    emit moved(m_window->pos());
}

void WindowDrag::stop()
{
    m_moveFlag = false;
    m_Timer1.stop();
}
