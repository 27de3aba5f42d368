#pragma once

#include <QColor>
#include <QString>
#include <QStringView>

#include <optional>

// Colours as the settings store keeps them: a standard colour name such as "clBlue", or
// "$" and hexadecimal digits of the value 0x00BBGGRR.
namespace util {

// The standard name when the colour has one, else "$" and eight upper-case digits.
QString colorToText(const QColor &color);

// Names are matched case-insensitively; numbers may be "$hex", "0xhex" or decimal.
// Values outside 0x000000..0xFFFFFF (system colours, "none") have no fixed colour here.
std::optional<QColor> colorFromText(QStringView text);

} // namespace util
