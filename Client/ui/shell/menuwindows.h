#pragma once

#include "popfile.h"
#include "windowopeners.h"

#include <optional>

namespace shell {

// The window a tray item opens; none for the items that act without a window.
std::optional<Window> windowOf(TrayItem item);

} // namespace shell
