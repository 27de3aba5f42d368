#pragma once

#include <QImage>
#include <QString>

// The text as a QR code (error correction M), each module `scale` pixels, with the quiet zone
// of four modules; a null image when the text does not fit a QR code.
QImage qrImage(const QString &text, int scale);
