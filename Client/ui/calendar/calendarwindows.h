#pragma once

namespace shell {
struct ShellContext;
}

namespace calendarui {

// The subscription window (one at a time) and the subscription state that outlives it for the session.
void registerWindows(shell::ShellContext &context);

} // namespace calendarui
