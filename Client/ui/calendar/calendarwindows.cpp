#include "calendarwindows.h"

#include "calendarsubscription.h"
#include "clientcore.h"
#include "subscriptionwindow.h"
#include "windowopeners.h"

void calendarui::registerCalendarWindows(shell::WindowOpeners &openers, ClientCore &core)
{
    // Owned by the openers: the address made in this session stays for the next opening.
    auto *subscription =
        new CalendarSubscription([&core](int action) { return core.sendCalendarToken(action); }, &openers);
    QObject::connect(&core, &ClientCore::calendarTokenReceived, subscription, &CalendarSubscription::answer);
    QObject::connect(&core, &ClientCore::loggedOut, subscription, &CalendarSubscription::forget);
    openers.registerWindow(QString::fromLatin1(kSubscriptionWindow), shell::Modality::Modeless, shell::Instances::Single,
                           [&core, subscription](QWidget *parent, const QVariant &) {
                               subscription->setServerHost(core.serverHost());
                               subscription->open(core.calendarFeedOffered());
                               return new SubscriptionWindow(core.language(), *subscription, parent);
                           });
}
