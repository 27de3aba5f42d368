#pragma once

#include <QString>

// The presence shown in the tray: which state icon, which tooltip, which state item is ticked.
namespace shell {

inline constexpr int kTrayIconCount = 5;
inline constexpr int kFlashIntervalMs = 400;

// Index into the tray state icons for the own state text; 0 when not logged in.
int trayIconIndex(bool loggedIn, const QString &state, int base);

// "Tarnly(客户端) -- name（state）", or the title and " -- 未登录" when not logged in.
QString trayTooltip(const QString &title, bool loggedIn, const QString &name, const QString &state, int base);

// Item of the state menu ("NS1" .. "NS9") that marks the own state; empty for "Stop".
QString stateItemName(const QString &state, int base);

// The state text an item sends: its caption without the accelerator suffix such as "(&O)".
QString stateTextOfCaption(const QString &caption);

} // namespace shell
