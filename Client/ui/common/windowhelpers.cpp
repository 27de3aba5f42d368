/*
 * Maps window-level chores onto Qt: a frame animated between a window and a tray rectangle,
 * activating a window and waiting for that to land, and per-widget font and scroll-bar settings.
 * The helpers share no state beyond two constants.
 */
#include "windowhelpers.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QPropertyAnimation>
#include <QRubberBand>
#include <QScreen>
#include <QTextBrowser>
#include <QWidget>

namespace util {

namespace {

constexpr int zoomMilliseconds = 250;
constexpr int trayCornerSize = 16;

// Returns a 16-pixel square at the bottom-right of the screen's available area; a 1920x1040 area
// gives a square starting at (1903,1023). Returns an empty rectangle when the window has no
// screen.
QRect defaultTrayArea(const QWidget *form)
{
    const QScreen *screen = form->screen();
    if (!screen)
        return {};
    const QRect available = screen->availableGeometry();
    return QRect(available.bottomRight() - QPoint(trayCornerSize, trayCornerSize),
                 QSize(trayCornerSize, trayCornerSize));
}

} // namespace

QPropertyAnimation *ZoomEffect(QWidget *form, TZoomAction action, QRect trayArea)
{
    if (!form)
        return nullptr;
    // An invalid tray rectangle, including the default empty one, falls back to the screen corner.
    if (!trayArea.isValid())
        trayArea = defaultTrayArea(form);
    const QRect formArea = form->frameGeometry();

    // The frame is a top-level rubber band rather than a child of the form, so it can move across
    // the screen. It closes when the animation finishes and is deleted on close, taking the
    // animation, its child, with it.
    auto *frame = new QRubberBand(QRubberBand::Rectangle);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    auto *animation = new QPropertyAnimation(frame, "geometry", frame);
    animation->setDuration(zoomMilliseconds);
    animation->setStartValue(action == zaMinimize ? formArea : trayArea);
    animation->setEndValue(action == zaMinimize ? trayArea : formArea);
    QObject::connect(animation, &QPropertyAnimation::finished, frame, &QWidget::close);
    // Placing the frame at its start geometry before showing it keeps it from appearing at a
    // default geometry first.
    frame->setGeometry(animation->startValue().toRect());
    frame->show();
    animation->start();
    return animation;
}

bool jfForceForeGroundWindow(QWidget *window)
{
    if (!window)
        return false;
    QWidget *top = window->window();
    if (top->isMinimized())
        top->setWindowState(top->windowState() & ~Qt::WindowMinimized);
    if (top->isActiveWindow())
        return true;
    top->raise();
    top->activateWindow();
    // Activation arrives as a window-system event; let it land before answering.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return top->isActiveWindow();
}

void InsertIEHTML(QTextBrowser *browser, const QString &html)
{
    if (browser)
        browser->setHtml(html);
}

void SetComCtlStyle(QWidget *control, int bits, bool on)
{
    auto *scrollArea = qobject_cast<QAbstractScrollArea *>(control);
    // Only scroll areas and the TVS_NOSCROLL bit are handled; any other bit is ignored.
    if (!scrollArea || !(bits & TVS_NOSCROLL))
        return;
    // Clearing the bit brings the scroll bars back as needed, not always on.
    const Qt::ScrollBarPolicy policy = on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    scrollArea->setHorizontalScrollBarPolicy(policy);
    scrollArea->setVerticalScrollBarPolicy(policy);
}

void applyUserFont(QWidget *window, const QFont &font)
{
    window->setFont(font);
    for (QLabel *label : window->findChildren<QLabel *>())
        label->setFont(font);
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        button->setFont(font);
    for (QGroupBox *box : window->findChildren<QGroupBox *>())
        box->setFont(font);
}

} // namespace util
