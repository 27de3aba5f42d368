/*
 * Paints the server's pictures at run time with QPainter on transparent square pixmaps. painted
 * draws one smoothed pixmap, and paintedIcon collects one pixmap per requested size into a QIcon.
 * drawServer lays out the server box on a 16-unit grid scaled to the requested size, with the lamp
 * in the state colour. The same running and stopped colours fill the start and stop buttons.
 */
#include "serverpictures.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <initializer_list>

namespace serverpictures {
namespace {

const QColor kRunning(0x2e, 0xa0, 0x43);
const QColor kStopped(0xc6, 0x28, 0x28);

// A transparent square of the size with draw()'s picture on it, smoothed.
QPixmap painted(int size, const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    return pixmap;
}

QIcon paintedIcon(std::initializer_list<int> sizes, const std::function<void(QPainter &, int)> &draw)
{
    QIcon icon;
    for (const int size : sizes)
        icon.addPixmap(painted(size, [&](QPainter &p) { draw(p, size); }));
    return icon;
}

// A server box with two drive slots and a state lamp.
void drawServer(QPainter &p, int size, const QColor &lamp)
{
    // One unit is a sixteenth of the size. At 32 pixels u is 2, so the box spans x 4 to 28 and the
    // lamp spans x 17 to 25.
    const qreal u = size / 16.0;
    p.setPen(QPen(QColor(0x37, 0x47, 0x4f), u * 0.8));
    p.setBrush(QColor(0xec, 0xef, 0xf1));
    p.drawRoundedRect(QRectF(2 * u, 1.5 * u, 12 * u, 13 * u), 1.5 * u, 1.5 * u);
    p.setBrush(QColor(0x90, 0xa4, 0xae));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(4 * u, 4 * u, 8 * u, 1.5 * u));
    p.drawRect(QRectF(4 * u, 7 * u, 8 * u, 1.5 * u));
    p.setBrush(lamp);
    p.setPen(QPen(Qt::white, u * 0.6));
    p.drawEllipse(QRectF(8.5 * u, 10 * u, 4 * u, 4 * u));
}

} // namespace

QPixmap state(bool running, int size)
{
    return painted(size, [&](QPainter &p) { drawServer(p, size, running ? kRunning : kStopped); });
}

QIcon trayIcon(bool running)
{
    QIcon icon;
    // Six sizes let the tray and the title bar each pick the closest match.
    for (const int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(state(running, size));
    return icon;
}

QIcon startIcon()
{
    // The triangle's corners are fractions of the size, so it scales with each of the three
    // pixmaps.
    return paintedIcon({16, 24, 32}, [](QPainter &p, int size) {
        p.setPen(Qt::NoPen);
        p.setBrush(kRunning);
        QPainterPath triangle;
        triangle.moveTo(size * 0.25, size * 0.15);
        triangle.lineTo(size * 0.85, size * 0.5);
        triangle.lineTo(size * 0.25, size * 0.85);
        triangle.closeSubpath();
        p.drawPath(triangle);
    });
}

QIcon stopIcon()
{
    return paintedIcon({16, 24, 32}, [](QPainter &p, int size) {
        p.setPen(Qt::NoPen);
        p.setBrush(kStopped);
        p.drawRoundedRect(QRectF(size * 0.2, size * 0.2, size * 0.6, size * 0.6), size * 0.08, size * 0.08);
    });
}

QIcon userIcon()
{
    // userIcon and departmentIcon draw in fixed 16-pixel coordinates, ignore the size argument and
    // come in 16 only.
    return paintedIcon({16}, [](QPainter &p, int) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x19, 0x76, 0xd2));
        p.drawEllipse(QRectF(5, 1.5, 6, 6));
        p.drawRoundedRect(QRectF(2.5, 8.5, 11, 6.5), 3, 3);
    });
}

QIcon departmentIcon()
{
    return paintedIcon({16}, [](QPainter &p, int) {
        p.setPen(QPen(QColor(0xb2, 0x6a, 0x00), 1));
        p.setBrush(QColor(0xff, 0xca, 0x28));
        QPainterPath folder;
        folder.moveTo(1.5, 3.5);
        folder.lineTo(6, 3.5);
        folder.lineTo(7.5, 5);
        folder.lineTo(14.5, 5);
        folder.lineTo(14.5, 13.5);
        folder.lineTo(1.5, 13.5);
        folder.closeSubpath();
        p.drawPath(folder);
    });
}

} // namespace serverpictures
