#pragma once

#include <QString>

// Puts the default Msg.xsl beside the history files when the folder has none, so the viewer can
// render them; an existing stylesheet (perhaps the user's own) is left alone.
bool installHistoryStylesheet(const QString &msgPath);
