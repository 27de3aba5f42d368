/*
 * Registers the calendar subscription window with the shell's openers and creates one
 * CalendarSubscription that every opening shares.
 */
#include "calendarwindows.h"

#include "calendarsubscription.h"
#include "clientcore.h"
#include "subscriptionwindow.h"
#include "shellcontext.h"
#include "windowopeners.h"

void calendarui::registerWindows(shell::ShellContext &context)
{
    shell::WindowOpeners &openers = context.openers;
    ClientCore &core = context.core;
    // Owned by the openers: the address made in this session stays for the next opening.
    auto *subscription =
        new CalendarSubscription([&core](int action) { return core.sendCalendarToken(action); }, &openers);
    // Token answers and logouts from the core reach the subscription directly, so it hears them
    // even while no window is open.
    QObject::connect(&core, &ClientCore::calendarTokenReceived, subscription, &CalendarSubscription::answer);
    QObject::connect(&core, &ClientCore::loggedOut, subscription, &CalendarSubscription::forget);
    openers.registerWindow(shell::Window::CalendarSubscription, shell::Modality::Modeless, shell::Instances::Single,
                           [&core, subscription](QWidget *parent, const QVariant &) {
                               // The host and the offered flag are read from the core at each
                               // opening, not at registration.
                               subscription->setServerHost(core.serverHost());
                               subscription->open(core.calendarFeedOffered());
                               // Each window only views the shared subscription, so closing it
                               // does not lose the address.
                               return new SubscriptionWindow(core.language(), *subscription, parent);
                           });
}
