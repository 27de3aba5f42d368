/*
 * Paints the picker's 16-pixel node icons at run time: folders, closed or open, in three colours,
 * and people in four colours.
 */
#include "pickericons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 16;

QPixmap folder(QColor colour, bool open)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(150));
    painter.setBrush(colour.darker(115));
    // The tab behind the folder, a little darker than its body; half-pixel coordinates put the
    // one-pixel outline on pixel centres so it stays sharp.
    painter.drawRoundedRect(QRectF(1.5, 3.5, 6, 3), 1, 1);
    painter.setBrush(colour);
    if (open) {
        // An open folder is a parallelogram whose top edge is shifted 3 pixels right of its bottom
        // edge.
        QPainterPath path;
        path.moveTo(1.5, 13.5);
        path.lineTo(4.5, 6.5);
        path.lineTo(14.5, 6.5);
        path.lineTo(11.5, 13.5);
        path.closeSubpath();
        painter.drawPath(path);
    } else {
        painter.drawRoundedRect(QRectF(1.5, 5.5, 13, 8), 1.5, 1.5);
    }
    return pixmap;
}

QPixmap person(QColor colour)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(160));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(4.5, 1.5, 7, 7));
    painter.drawRoundedRect(QRectF(2.5, 9.5, 11, 6), 3, 3);
    return pixmap;
}

} // namespace

QIcon pickerImage(int index)
{
    switch (index) {
    case 0: return QIcon(folder(QColor(0xb0, 0xb0, 0xb0), false));
    case 1: return QIcon(folder(QColor(0xb0, 0xb0, 0xb0), true));
    case 2: return QIcon(folder(QColor(0xf2, 0xc1, 0x4e), false));
    case 3: return QIcon(folder(QColor(0xf2, 0xc1, 0x4e), true));
    // For the group header the open folder comes first: 4 is open and 5 closed, unlike 0/1 and
    // 2/3.
    case 4: return QIcon(folder(QColor(0x7d, 0xa7, 0xd9), true));
    case 5: return QIcon(folder(QColor(0x7d, 0xa7, 0xd9), false));
    case 7: return QIcon(person(QColor(0x3c, 0xb3, 0x4a)));
    case 8: return QIcon(person(QColor(0x3a, 0x8e, 0xd6)));
    case 9: return QIcon(person(QColor(0xf0, 0xa0, 0x30)));
    // Index 6 and every index not listed fall here, a grey person.
    default: return QIcon(person(QColor(0xa8, 0xa8, 0xa8)));
    }
}
