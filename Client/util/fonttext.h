#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringView>

#include <optional>

// Fonts as the settings store keeps them: "宋体", 9, [~@] and, with a colour, "宋体", 9, [~@], [clBlack].
// Style markers in this order: '~' bold, '`' italic, '@' underline, '!' strike-out.
namespace util {

// With a colour the colour part is appended.
QString FontToString(const QFont &font, std::optional<QColor> color = std::nullopt);

// Reads name, size, markers and (when color is given) the colour into font and *color.
// A malformed text stops the reading silently; what was read until then stays applied.
void StringToFont(QStringView text, QFont &font, QColor *color = nullptr);

} // namespace util
