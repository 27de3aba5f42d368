#pragma once

class ClientCore;
class TFClient;
namespace board {
class MonthBoard;
}
namespace shell {
class ShellController;
}

// Registers the settings, login, account, user-details, About, colour and shared-file windows
// with the shell's window openers.
void registerSettingsWindows(shell::ShellController &shell, ClientCore &core, TFClient &board,
                             board::MonthBoard &model);
