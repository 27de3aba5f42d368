#pragma once

namespace shell {
struct ShellContext;
}

namespace settingsui {

// Registers the settings, login, account, user-details and About windows.
void registerWindows(shell::ShellContext &context);

} // namespace settingsui
