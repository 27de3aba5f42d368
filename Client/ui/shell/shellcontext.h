#pragma once

#include "dialogsupport.h"

#include <QString>

#include <functional>

class BoardLook;

namespace shell {

class WindowOpeners;

// What a window folder gets to register its windows (each folder has one registerWindows taking
// this): the openers, the client, and what the tray and the board offer. A test or a gallery
// leaves empty what it has not got.
struct ShellContext {
    ShellContext(WindowOpeners &openers, ClientCore &core)
        : openers(openers)
        , core(core)
    {
    }

    // The dialog context of the windows: the client and the user's font as the openers give it.
    DialogContext dialogs() const;

    WindowOpeners &openers;
    ClientCore &core;
    // The tray stops flashing for waiting messages.
    std::function<void()> stopFlashing = {};
    // A warning balloon from the tray.
    std::function<void(const QString &title, const QString &text)> warn = {};
    // A new time alerts stay on screen.
    std::function<void(int seconds)> setAlertTime = {};
    // The board's look, for the colour window, and a redraw of its month after a size change.
    BoardLook *board = nullptr;
    std::function<void()> rebuildBoard = {};
};

} // namespace shell
