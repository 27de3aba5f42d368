/*
 * Builds every command family and wires the login steps and keep-alive re-delivery onto the
 * dispatcher. The plan-list, message and announcement handlers are created first so that raw
 * pointers to them can be captured by the step lambdas. Ownership of each family then moves into
 * the dispatcher through addFamily. The captured pointers are only good while the dispatcher keeps
 * those families.
 */
#include "commandfamilies.h"

#include "boardhandlers.h"
#include "calendarhandlers.h"
#include "filehandlers.h"
#include "messagehandlers.h"
#include "planhandlers.h"
#include "planlisthandlers.h"
#include "sessionhandlers.h"

#include "sessiondispatcher.h"

namespace {

// A login step that fails is logged and leaves the later steps to run.
SessionDispatcher::SessionStep guarded(const QString &name, SessionDispatcher::SessionStep step)
{
    // The name is copied and the step moved into the closure, so both outlive this call. runLogged
    // receives the name as a callable and the work as another callable.
    return [name, step = std::move(step)](Session &session) {
        runLogged(
            session, [&] { return name; }, [&] { step(session); });
    };
}

} // namespace

void addCommandFamilies(SessionDispatcher &dispatcher, ServerContext &context)
{
    auto plans = std::make_unique<PlanListHandlers>(context);
    auto messages = std::make_unique<MessageHandlers>(context);
    auto boards = std::make_unique<BoardHandlers>(context);
    // These pointers are taken before the unique_ptrs are moved into the dispatcher below. After
    // that move, the lambdas reach the objects only through these pointers.
    const PlanListHandlers *planLists = plans.get();
    const MessageHandlers *messageDelivery = messages.get();
    const BoardHandlers *boardLists = boards.get();

    dispatcher.addLoginStep(guarded(QStringLiteral("Login step month summary"),
                                    [planLists](Session &session) { planLists->sendMonthSummary(session); }));
    dispatcher.addLoginStep(guarded(QStringLiteral("Login step month plans"),
                                    [planLists](Session &session) { planLists->sendCurrentMonth(session); }));
    dispatcher.addLoginStep(guarded(QStringLiteral("Login step stored messages"),
                                    [messageDelivery](Session &session) { messageDelivery->deliverOwn(session); }));
    dispatcher.addLoginStep(guarded(QStringLiteral("Login step announcements"),
                                    [boardLists](Session &session) { boardLists->sendCurrent(session); }));
    // Re-delivery calls the same deliverOwn as the stored-messages login step, but it is not
    // wrapped in guarded.
    dispatcher.setRedelivery([messageDelivery](Session &session) { messageDelivery->deliverOwn(session); });

    dispatcher.addFamily(std::make_unique<SessionHandlers>(context));
    dispatcher.addFamily(std::make_unique<PlanHandlers>(context));
    dispatcher.addFamily(std::move(plans));
    dispatcher.addFamily(std::move(messages));
    dispatcher.addFamily(std::move(boards));
    dispatcher.addFamily(std::make_unique<FileHandlers>(context));
    dispatcher.addFamily(std::make_unique<CalendarHandlers>(context));
}
