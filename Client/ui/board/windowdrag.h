#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>

class QWidget;

// Moving the board by dragging any of its parts: the drag follows the mouse for at most one
// second after the press; a release within that second reports the new position.
class WindowDrag : public QObject
{
    Q_OBJECT
public:
    explicit WindowDrag(QWidget *window);

    void press(QPoint global);
    void move(QPoint global);
    void release();
    void stop();
    bool MoveFlag() const { return m_moveFlag; }

signals:
    void moved(QPoint topLeft);

private:
    QWidget *m_window;
    QTimer m_Timer1;
    bool m_moveFlag = false;
    QPoint m_Opos;
};
