#pragma once

#include "clientevents.h"
#include "records.h"

#include <QString>
#include <QStringList>

// The own presence as the tray shows it, and the state submenu NS1..NS9.
namespace presence {

// Tooltip "title -- Name（State）" and the icon by the state table; logged out: title + text 152, icon 0.
PresenceDisplay ChangeLblMyStateCaption(const Employee *me, const QString &title, int languageBase);

// Icon of ImgLstTrayIcon for a state text.
int trayIconFor(const QString &state, int languageBase);

// Captions of NS1..NS9 (texts 288..296).
QStringList stateMenuCaptions(int languageBase);
// The state an item sends: its trimmed caption without the last four bytes; NS8 asks for text.
QString stateForItem(int item, int languageBase);
inline constexpr int kOtherStateItem = 7; // NS8
// Item checked for the own state: NS9 for text 73, NS1..NS7 for 75..81, NS8 other, none for "Stop".
int checkedItemFor(const QString &state, int languageBase);

} // namespace presence
