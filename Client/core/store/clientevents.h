#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QSet>
#include <QString>

// What the core asks the shell to show. The core never shows anything itself: it publishes
// these values and the shell draws them.

enum class BalloonIcon { None, Information, Warning, Error };

// A tray balloon: title, text, icon kind and how long it stays.
struct Balloon {
    QString title;
    QString text;
    BalloonIcon icon = BalloonIcon::Information;
    int seconds = 10;
    friend bool operator==(const Balloon &, const Balloon &) = default;
};

// A pop-up alert (ShowAlert): not auto-closing unless said so; the ids say what a click opens.
struct AlertRequest {
    QString title;
    QString text;
    bool autoClose = false;
    int icon = 0;
    int boardId = 0;
    int msgId = 0;
};

// A message box the shell shows (title text, body text, error icon or not).
struct MessageBoxRequest {
    QString title;
    QString text;
    bool error = false;
};

// The tray menu items whose enabled state the session decides.
enum class MenuItem {
    MConnect,
    MConnectSet,
    MDisconnect,
    N1,
    N2,
    N7,
    N9,
    N10,
    N11,
    N13,
    N24,
    MBorad,
    States, // the state submenu
    FileUpload,
};

inline size_t qHash(MenuItem item, size_t seed = 0) noexcept
{
    return ::qHash(int(item), seed);
}

struct MenuState {
    QSet<MenuItem> enabled;
    QString connectCaption; // text 154 when idle, 153 while connecting
    bool isEnabled(MenuItem item) const { return enabled.contains(item); }
    friend bool operator==(const MenuState &, const MenuState &) = default;
};

enum class SessionState {
    Idle,
    Connecting,
    AwaitingOrganisation,
    LoggedIn,
};

// The own presence as the tray shows it.
struct PresenceDisplay {
    QString toolTip;
    int iconIndex = 0; // image of ImgLstTrayIcon
    int checkedStateItem = -1; // 0..8 for NS1..NS9, -1 none
    friend bool operator==(const PresenceDisplay &, const PresenceDisplay &) = default;
};

Q_DECLARE_METATYPE(Balloon)
Q_DECLARE_METATYPE(AlertRequest)
Q_DECLARE_METATYPE(MenuState)
Q_DECLARE_METATYPE(PresenceDisplay)
