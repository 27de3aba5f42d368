/*
 * Handles the five plan commands a session can send: a new plan, the assignee's progress, the
 * publisher's comment, one plan's details and a deletion. Each change and the notice for the other
 * party are stored in one database write, so both are stored or neither is. Headlines are pushed
 * and stored messages delivered only after that write has returned. A refused request is logged
 * and gets no answer.
 */
#include "planhandlers.h"

#include "clientconnection.h"
#include "wire.h"
#include "listsender.h"
#include "msgstore.h"
#include "planfields.h"
#include "pickerrights.h"
#include "planmessages.h"
#include "planstore.h"
#include "servercontext.h"
#include "servicesupport.h"
#include "session.h"

#include <QDateTime>

namespace {

// A client shows this state while its connection is cut; it gets no deletions then.
const QString kDisconnected = QStringLiteral("断开");

// True only when the user is online and their board shows the plan's year and month; a user whose
// board shows month 3 gets nothing for a plan of month 4 of the same year.
bool seesMonth(const Employee &user, const TCBPlan &plan)
{
    return services::isOnline(user) && user.TheYear == plan.TheYear && user.TheMonth == plan.TheMonth;
}

// Copies the plan's head with TypeID cleared to 0, so every headline pushed or put in a notice
// carries TypeID 0 whatever the stored plan holds.
TCBPlan headlineOf(const TCBPlanAll &plan)
{
    TCBPlan headline = plan.CBPlan;
    headline.TypeID = 0;
    return headline;
}

} // namespace

PlanHandlers::PlanHandlers(ServerContext &context)
    : m_context(context)
    , m_delivery(context)
{
}

// Unlike skLogin and skOnlineCheck in the session handlers, these are registered without an Access
// argument.
void PlanHandlers::registerWith(SessionDispatcher &dispatcher)
{
    auto handlers = dispatcher.handlersOf(*this);
    handlers.on<skSendPlan>(&PlanHandlers::sendPlan);
    handlers.on<skUpdatePlan>(&PlanHandlers::updatePlan);
    handlers.on<skRePlan>(&PlanHandlers::rePlan);
    handlers.on<skPlanInfo>(&PlanHandlers::planInfo);
    handlers.on<skDelPlan>(&PlanHandlers::delPlan);
}

// Takes the plan by value because FromID and FromName are overwritten with the acting user's, so a
// client cannot name another publisher.
void PlanHandlers::sendPlan(Session &session, TCBPlanAll plan) const
{
    const std::optional<Employee> me = session.actingUser();
    if (!me)
        return;
    if (const QString problem = planfields::newPlanProblem(plan); !problem.isEmpty()) {
        services::logRefusal(session, skSendPlan, problem);
        return;
    }
    // head refers into the local copy, so the publisher fields set here are the ones inserted
    // below.
    TCBPlan &head = plan.CBPlan;
    head.FromID = me->ID;
    head.FromName.assign(me->LoginName);
    const std::optional<Employee> assignee = m_context.users().byId(head.ToID);
    if (!assignee) {
        services::logRefusal(session, skSendPlan, QStringLiteral("assignee %1 is not a user").arg(head.ToID));
        return;
    }
    // The sender's level and branch decide which departments an assignee may belong to; an
    // assignee outside them is refused before anything is written.
    const PickerRights rights = PickerRights::forLevel(me->LevelID, me->BranchID, m_context.departments().all());
    if (!rights.allowsDepartment(assignee->BranchID)) {
        services::logRefusal(session, skSendPlan,
                             QStringLiteral("assignee %1 is beyond the sender's level").arg(head.ToID));
        return;
    }

    // The plan and its notice are stored together or not at all.
    TCBPlanAll stored{};
    // The notice is built from the plan as the store read it back, not from the request. A plan to
    // oneself stores no notice.
    services::writeDatabase(m_context, [&](DbContext &db) {
        stored = PlanStore(db).insertAndRead(plan);
        if (head.ToID != head.FromID)
            storeNotice(db, noticeOf(*assignee, head.ToID, planmessages::NewPlanNotice, headlineOf(stored)));
    });
    const TCBPlan headline = headlineOf(stored);
    // A plan to oneself only goes back to the sender's own connection; nothing is pushed to a
    // board or delivered.
    if (headline.ToID == headline.FromID) {
        echoHeadline(session, headline);
        return;
    }
    // The assignee is looked up again after the commit, so the online state and board month used
    // below are current.
    const std::optional<Employee> current = m_context.users().byId(headline.ToID);
    if (!current)
        return;
    pushHeadline(*current, headline);
    // Delivery is started only for an online assignee; otherwise the notice just stays stored.
    if (services::isOnline(*current))
        m_delivery.deliver(current->ID);
}

// Only the plan's assignee may report progress. This is checked against the stored parties, not
// against the IDs in the request.
void PlanHandlers::updatePlan(Session &session, TCBPlanAll plan) const
{
    if (const QString problem = planfields::progressProblem(plan); !problem.isEmpty()) {
        services::logRefusal(session, skUpdatePlan, problem);
        return;
    }
    const std::optional<Employee> me = session.actingUser();
    if (!me)
        return;
    const int id = plan.CBPlan.id;
    bool allowed = false;
    bool done = false;
    TCBPlanAll stored{};
    services::writeDatabase(m_context, [&](DbContext &db) {
        PlanStore store(db);
        const std::optional<PlanParties> parties = store.parties(id);
        // allowed and done are set inside the write and read after it; an early return from the
        // lambda leaves the write with no change made.
        allowed = parties && parties->toId == me->ID;
        if (!allowed)
            return;
        // A false result from updateByAssignee is what gets logged as "plan is done".
        done = !store.updateByAssignee(plan);
        if (done)
            return;
        // stored starts as the request and is then filled by read, so the publisher's notice and
        // the headlines carry the stored plan.
        stored = plan;
        store.read(id, stored);
        const TCBPlan &head = stored.CBPlan;
        if (head.ToID != head.FromID)
            storeNotice(db, noticeOf(*me, head.FromID, planmessages::ProgressNotice, headlineOf(stored)));
    });
    if (!allowed) {
        services::logRefusal(session, skUpdatePlan, QStringLiteral("not the assignee of plan %1").arg(id));
        return;
    }
    if (done) {
        services::logRefusal(session, skUpdatePlan, QStringLiteral("plan %1 is done").arg(id));
        return;
    }
    const TCBPlan headline = headlineOf(stored);
    if (headline.ToID == headline.FromID) {
        echoHeadline(session, headline);
        return;
    }
    // The assignee here is the acting user; their board still gets the refreshed headline when it
    // shows the plan's month.
    if (const std::optional<Employee> assignee = m_context.users().byId(headline.ToID))
        pushHeadline(*assignee, headline);

    const std::optional<Employee> publisher = m_context.users().byId(headline.FromID);
    const auto publisherConnection = m_context.users().connectionOf(headline.FromID);
    // Nothing is delivered when the publisher is unknown or offline, or when their connection is
    // the one that sent this request.
    if (!publisher || !services::isOnline(*publisher) || publisherConnection == session.connection())
        return;
    m_delivery.deliver(publisher->ID);
}

// Only the publisher may comment, and the notice goes to the assignee; parties, done and assignee
// carry the lambda's findings out of the write.
void PlanHandlers::rePlan(Session &session, const TCBPlanAll &plan) const
{
    if (const QString problem = planfields::commentProblem(plan); !problem.isEmpty()) {
        services::logRefusal(session, skRePlan, problem);
        return;
    }
    const int me = session.actingUserId();
    const int id = plan.CBPlan.id;
    std::optional<PlanParties> parties;
    std::optional<Employee> assignee;
    bool done = false;
    services::writeDatabase(m_context, [&](DbContext &db) {
        // Cleared at the start, so it holds a value only when this run stored a notice.
        assignee.reset();
        PlanStore store(db);
        parties = store.parties(id);
        if (!parties || parties->fromId != me)
            return;
        done = !store.updateByPublisher(plan);
        if (done)
            return;
        const std::optional<Employee> target = m_context.users().byId(parties->toId);
        // No notice is stored for an unknown assignee or for one whose connection sent this
        // request.
        if (!target || m_context.users().connectionOf(target->ID) == session.connection())
            return;
        // This notice is built from the request's plan, not from a copy read back from the store.
        storeNotice(db, noticeOf(*target, target->ID, planmessages::CommentNotice, plan.CBPlan));
        assignee = target;
    });
    // The party check is repeated outside the write because the lambda's early return only skipped
    // the update.
    if (!parties || parties->fromId != me) {
        services::logRefusal(session, skRePlan, QStringLiteral("not the publisher of plan %1").arg(id));
        return;
    }
    if (done) {
        services::logRefusal(session, skRePlan, QStringLiteral("plan %1 is done").arg(id));
        return;
    }
    if (assignee && services::isOnline(*assignee))
        m_delivery.deliver(assignee->ID);
}

// A request with id -1 gets no answer at all.
void PlanHandlers::planInfo(Session &session, const TCBPlan &request) const
{
    if (request.id == -1)
        return;
    TCBPlanAll answer{};
    answer.CBPlan = request;
    bool found = false;
    // answer starts as the request head with everything else value-initialised. When no plan is
    // found, that is what gets sent back.
    services::runDatabase(m_context, [&](DbContext &db) { found = PlanStore(db).read(request.id, answer); });
    const int me = session.actingUserId();
    // The party check applies only to a plan that was found.
    if (found && answer.CBPlan.ToID != me && answer.CBPlan.FromID != me) {
        services::logRefusal(session, skPlanInfo, QStringLiteral("not a party of plan %1").arg(request.id));
        return;
    }
    session.send<skPlanInfo>(answer);
}

// Only the publisher removes a plan; an unknown id is dropped silently.
void PlanHandlers::delPlan(Session &session, const TCBPlan &request) const
{
    const int me = session.actingUserId();
    std::optional<PlanParties> parties;
    services::writeDatabase(m_context, [&](DbContext &db) {
        PlanStore store(db);
        parties = store.parties(request.id);
        if (parties && parties->fromId == me)
            store.remove(request.id);
    });
    if (!parties)
        return; // nothing to delete, nothing to pass on
    if (parties->fromId != me) {
        services::logRefusal(session, skDelPlan, QStringLiteral("not the publisher of plan %1").arg(request.id));
        return;
    }
    const std::optional<Employee> assignee = m_context.users().byId(parties->toId);
    // The assignee is told only when online and not showing kDisconnected; the frame passes on the
    // request as received.
    if (assignee && services::isOnline(*assignee) && assignee->State.text() != kDisconnected)
        m_context.sendToUser(assignee->ID, toClient::frame<skDelPlan>(request));
}

// The pause after the send paces consecutive sends; pauseFor does nothing when listPauseMs is 0 or
// less.
void PlanHandlers::echoHeadline(Session &session, const TCBPlan &headline) const
{
    session.send<skSendPlan>(headline);
    pauseFor(m_context.listPauseMs());
}

// Same pacing as echoHeadline, but the headline is sent only when seesMonth holds for the
// assignee.
void PlanHandlers::pushHeadline(const Employee &assignee, const TCBPlan &headline) const
{
    if (!seesMonth(assignee, headline))
        return;
    m_context.sendToUser(assignee.ID, toClient::frame<skSendPlan>(headline));
    pauseFor(m_context.listPauseMs());
}

// The notice text uses the Language of the employee passed first and is stamped with the current
// local time.
TCBMsg PlanHandlers::noticeOf(const Employee &assignee, int toId, planmessages::Notice notice, const TCBPlan &plan)
{
    return planmessages::notice(assignee.Language, notice, toId, plan, QDateTime::currentDateTime());
}

// The notice is filed under its own toObj.
void PlanHandlers::storeNotice(DbContext &db, const TCBMsg &notice)
{
    MsgStore(db).insert(notice.toObj, notice);
}
