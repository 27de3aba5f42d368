/*
 * Renders text as a black-on-white QR code image with libqrencode in 8-bit byte mode, painting
 * each dark module as a scale-by-scale square inside a white quiet zone.
 */
#include "qrimage.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace {
constexpr int kQuietModules = 4;
} // namespace

QImage qrImage(const QString &text, int scale)
{
    const QByteArray utf8 = text.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return {};
    // E.g. a 37-module code plus 4 modules on each side gives 45 modules, which is 180 pixels at
    // scale 4.
    const int modules = code->width + 2 * kQuietModules;
    QImage image(modules * scale, modules * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The low bit of each module byte is its colour.
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + kQuietModules) * scale, (y + kQuietModules) * scale, scale, scale, Qt::black);
        }
    }
    return image;
}
