#pragma once

namespace shell {
struct ShellContext;
}

namespace messagesui {

// Registers the message window, the message reader and the history viewer with the openers, and
// the recipient picker's "send a message" item. The tray stops flashing once the reader has shown
// every waiting message.
void registerWindows(shell::ShellContext &context);

} // namespace messagesui
