#pragma once

namespace shell {
struct ShellContext;
}

namespace announcementsui {

// Registers the announcement editor (new from the menu, existing when the server sends one),
// the announcement query and its result windows, and opens them on the core's answers.
void registerWindows(shell::ShellContext &context);

} // namespace announcementsui
