#pragma once

#include <QIcon>
#include <QPixmap>

// The server's pictures, drawn rather than shipped: they scale with the screen.
namespace serverpictures {

// ImgLstServerState: picture 0 stopped, picture 1 running.
QPixmap state(bool running, int size);
// The tray and window icon, coloured by the state.
QIcon trayIcon(bool running);
QIcon startIcon();
QIcon stopIcon();
// Image 2 of the user list.
QIcon userIcon();
QIcon departmentIcon();

} // namespace serverpictures
