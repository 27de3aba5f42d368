#pragma once

#include "clientpaths.h"

#include <QString>
#include <QStringList>

// Skins are folders MySkins/<name>/ holding a skin.ini ("fontname=", "qss=" a style sheet beside
// it). The user's folder is searched first, then the program's, then the skins built in.
namespace settingsdialog {

// Every skin folder name, the user's first, without repeats.
QStringList skinNames(const ClientPaths &paths);
// The skin.ini of that skin, or empty when there is none.
QString skinIniPath(const ClientPaths &paths, const QString &name);
struct SkinLook {
    QString styleSheet;
    QString fontName;
};
// What the skin's skin.ini describes; empty when the skin has none.
SkinLook readSkin(const ClientPaths &paths, const QString &name);

// The applied skin's name: the first line of the user's skin.ini; the board's own skin "dd" when
// none was chosen yet.
QString currentSkinName(const ClientPaths &paths);
bool writeCurrentSkinName(const ClientPaths &paths, const QString &name);

// The font dialog's step: skinbak.ini of "dd" with "fontname=Arial" replaced by the font's name,
// written as the user's MySkins/dd/skin.ini. False (and nothing written) when skinbak.ini is missing.
bool rewriteDdSkin(const ClientPaths &paths, const QString &fontName);

} // namespace settingsdialog
