/*
 * Creates the service handler families and keeps plain pointers to three of them for the login
 * steps and the re-delivery hook. It then hands ownership of every family to the dispatcher.
 * Moving a unique_ptr changes the owner, not the address, so the pointers stay valid as long as
 * the dispatcher keeps the families.
 */
#include "servicefamilies.h"

#include "boardhandlers.h"
#include "filehandlers.h"
#include "messagehandlers.h"
#include "planhandlers.h"
#include "planlisthandlers.h"

#include "dbresult.h"

namespace {

// A login step that fails leaves the later steps to run.
TSessionDispatcher::SessionStep guarded(TSessionDispatcher::SessionStep step)
{
    // A DbError in one step is swallowed, so a failed summary still lets messages and
    // announcements go out. Other exceptions pass through.
    return [step = std::move(step)](TSession &session) {
        try {
            step(session);
        } catch (const DbError &) {
        }
    };
}

} // namespace

void addServiceFamilies(TSessionDispatcher &dispatcher, TServerContext &context)
{
    auto plans = std::make_unique<TPlanListHandlers>(context);
    auto messages = std::make_unique<TMessageHandlers>(context);
    auto boards = std::make_unique<TBoardHandlers>(context);
    // The raw pointers are taken before the moves below empty the unique_ptrs.
    const TPlanListHandlers *planLists = plans.get();
    const TMessageHandlers *messageDelivery = messages.get();
    const TBoardHandlers *boardLists = boards.get();

    dispatcher.addLoginStep(guarded([planLists](TSession &session) { planLists->sendMonthSummary(session); }));
    dispatcher.addLoginStep(guarded([planLists](TSession &session) { planLists->sendCurrentMonth(session); }));
    dispatcher.addLoginStep(guarded([messageDelivery](TSession &session) { messageDelivery->deliverOwn(session); }));
    dispatcher.addLoginStep(guarded([boardLists](TSession &session) { boardLists->sendCurrent(session); }));
    // The re-delivery is not wrapped in guarded, so its DbError is not swallowed here.
    dispatcher.setRedelivery([messageDelivery](TSession &session) { messageDelivery->deliverOwn(session); });

    dispatcher.addFamily(std::make_unique<TPlanHandlers>(context));
    dispatcher.addFamily(std::move(plans));
    dispatcher.addFamily(std::move(messages));
    dispatcher.addFamily(std::move(boards));
    dispatcher.addFamily(std::make_unique<TFileHandlers>(context));
}
