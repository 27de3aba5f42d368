#pragma once

#include <QString>

namespace messages {

// The history file rendered to HTML with the stylesheet beside it (Msg.xsl). Nothing outside
// the two files is read: no network, no external entities, and the stylesheet may write
// nothing. Empty when either file cannot be read or the transformation fails.
QString renderHistory(const QString &historyPath, const QString &stylesheetPath);

} // namespace messages
