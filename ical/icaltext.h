#pragma once

#include <QByteArray>
#include <QString>

namespace ical {

// A TEXT value: backslash, semicolon and comma escaped, every line break written as "\n".
QString escapeText(const QString &text);
// One content line, UTF-8, folded so that no physical line exceeds 75 octets and no character
// is split; lines end in CRLF and continuation lines start with one space.
QByteArray foldLine(const QString &line);

} // namespace ical
