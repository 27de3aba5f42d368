#pragma once

class ClientCore;

namespace shell {
class WindowOpeners;
}

// Registers the announcement editor (new from the menu, existing when the server sends one),
// the announcement query and its result windows, and opens them on the core's answers.
void registerAnnouncementWindows(shell::WindowOpeners &openers, ClientCore &core);
