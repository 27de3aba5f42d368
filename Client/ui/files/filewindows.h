#pragma once

namespace shell {
struct ShellContext;
}

namespace filesui {

// Registers the shared-file list, kept for the session, and the upload window it opens.
void registerWindows(shell::ShellContext &context);

} // namespace filesui
