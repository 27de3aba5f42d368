#pragma once

#include <functional>

class ClientCore;

namespace shell {
class WindowOpeners;
}

// Registers the message window, the message reader and the history viewer with the openers, and
// the recipient picker's "send a message" item. stopFlashing ends the tray's message flashing
// once the reader has shown every waiting message.
void registerMessageWindows(shell::WindowOpeners &openers, ClientCore &core, std::function<void()> stopFlashing = {});
