#pragma once

namespace shell {
struct ShellContext;
}

namespace colourui {

// Registers the colour and font window, kept for the session, which changes the board's look.
void registerWindows(shell::ShellContext &context);

} // namespace colourui
