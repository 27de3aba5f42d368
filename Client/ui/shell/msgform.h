#pragma once

#include "alertmotion.h"

#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace shell {

// What clicking an alert opens.
struct AlertTarget {
    int id = 0;
    int Planid = 0;
    int Boardid = 0;
    int Msgid = 0;
};

// A small alert that slides up in the bottom-right corner of the work area, stays on top without
// taking the focus and, when it closes by itself, slides out again.
class TMsgForm : public QWidget
{
    Q_OBJECT
public:
    TMsgForm(const QString &title, const QString &text, const QPixmap &icon, AlertTarget target, bool autoClose,
             const QFont &font, int base);
    ~TMsgForm() override;

    // Places the alert in its slot and starts sliding; the timer runs on the UI thread.
    void start(const QRect &workArea, int slot, int showMs);

    const AlertTarget &target() const { return m_target; }
    bool AutoClose() const { return m_autoClose; }
    const AlertMotion *motion() const { return m_motion.get(); }
    // One 30 ms step, also driven by tests.
    void ThreadFunc();

signals:
    void clicked(TMsgForm *form);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DrawBk();

    QLabel *m_lblTitle;
    QLabel *m_lblMsg;
    QLabel *m_Image1;
    AlertTarget m_target;
    bool m_autoClose;
    QImage m_Bmp;
    QTimer m_timer;
    std::unique_ptr<AlertMotion> m_motion;
};

} // namespace shell
