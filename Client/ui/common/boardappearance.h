#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// The look of the board as the colour dialog stores it (colours as on screen, not 0xBBGGRR).
struct BoardAppearance {
    int AlphaBlendValue = 100;
    QString Face = QStringLiteral("girl.JPG"); // the picture's file name, as stored
    QString FaceFile; // where that picture was found; empty: none
    QColor FormColor = QColor(0x00, 0x80, 0xFF);
    QColor OverColor = QColor(0xFF, 0xFF, 0xFF);
    QColor DoingColor = QColor(0xFF, 0xFF, 0x00);
    QColor WaitColor = QColor(0xFF, 0x00, 0x00);
    QColor WeekColor = QColor(0xFF, 0x00, 0x00);
    QColor OtherColor = QColor(0xFF, 0xFF, 0xFF);
    QFont Font;

    // Done plans are drawn one below OverColor, so white stays visible against a white picture.
    QColor doneTextColor() const
    {
        const QRgb v = ((OverColor.blue() << 16) | (OverColor.green() << 8) | OverColor.red()) - 1;
        return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    }
};
