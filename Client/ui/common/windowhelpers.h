#pragma once

#include <QRect>
#include <QString>

class QFont;
class QPropertyAnimation;
class QTextBrowser;
class QWidget;

// Small helpers that act on the client's windows.
namespace util {

enum TZoomAction { zaMinimize = 0, zaMaximize = 1 };

// Tree-view style bit: no scroll bars.
inline constexpr int TVS_NOSCROLL = 0x2000;

// Animates a frame from the form to the notification area (zaMinimize) or back
// (zaMaximize). Without a known tray rectangle, the bottom-right corner of the form's
// screen stands for it. The animation runs on its own and frees itself; it is returned
// for callers that want to wait for it.
QPropertyAnimation *ZoomEffect(QWidget *form, TZoomAction action, QRect trayArea = {});

// The window, its labels, buttons and group boxes take the user's font (they may have been given
// fonts of their own, so setting the window's font alone would not reach them).
void applyUserFont(QWidget *window, const QFont &font);

// Restores a minimised window, raises and activates it; whether it is now the active window.
bool jfForceForeGroundWindow(QWidget *window);

// The HTML replaces what the browser shows.
void InsertIEHTML(QTextBrowser *browser, const QString &html);

// Sets (on) or clears the style bits the control understands; TVS_NOSCROLL turns the
// scroll bars of a scroll area off.
void SetComCtlStyle(QWidget *control, int bits, bool on);

} // namespace util
