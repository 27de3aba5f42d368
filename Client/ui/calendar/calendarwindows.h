#pragma once

class ClientCore;

namespace shell {
class WindowOpeners;
}

namespace calendarui {

inline constexpr char kSubscriptionWindow[] = "CalendarSubscription";

// The subscription window (one at a time) and the subscription state that outlives it for the session.
void registerCalendarWindows(shell::WindowOpeners &openers, ClientCore &core);

} // namespace calendarui
