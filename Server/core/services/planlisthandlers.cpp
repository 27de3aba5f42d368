/*
 * Serves the plan-reading commands for the connection's acting user. These are the month list sent
 * frame by frame, a month summary notice built from counts, and query and status results sent as
 * numbered lists starting at 1. updateAllPlan records the chosen month on the user's entry before
 * it sends the list and the summary.
 */
#include "planlisthandlers.h"

#include "numberedlist.h"
#include "planmessages.h"
#include "planreports.h"
#include "planstore.h"
#include "servercontext.h"
#include "servicesupport.h"
#include "session.h"

#include <QDate>
#include <QDateTime>

TPlanListHandlers::TPlanListHandlers(TServerContext &context)
    : m_context(context)
{
}

void TPlanListHandlers::registerWith(TSessionDispatcher &dispatcher)
{
    using Access = TSessionDispatcher::Access;
    dispatcher.registerHandler(skUPdateAllPlan, Access::AfterLogin, [this](TSession &session, const Message &message) {
        updateAllPlan(session, message.as<TCBUpdateWho>());
    });
    dispatcher.registerHandler(skSendQuery, Access::AfterLogin, [this](TSession &session, const Message &message) {
        sendQuery(session, message.as<TCBQuery>());
    });
    dispatcher.registerHandler(skQueryCon, Access::AfterLogin, [this](TSession &session, const Message &message) {
        queryCon(session, message.as<TCBQueryCon>());
    });
}

void TPlanListHandlers::sendMonthSummary(TSession &session) const
{
    const std::optional<Employee> me = session.actingUser();
    if (!me)
        return;
    planmessages::MonthCounts counts;
    services::writeDatabase(m_context, [&](DbSession &db) {
        TPlanStore store(db);
        // This runs as a write because the user's language is stored before the month counts are
        // read.
        store.saveLanguage(me->ID, me->Language);
        counts = store.monthCounts(me->ID, me->TheYear, me->TheMonth);
    });
    // A month with no plans sends no notice.
    if (counts.all == 0)
        return;
    // The notice goes out as an ordinary skMsg, stamped with the current local time.
    session.send(skMsg, planmessages::monthSummary(me->Language, me->ID, me->TheMonth, counts, QDateTime::currentDateTime()));
}

void TPlanListHandlers::sendCurrentMonth(TSession &session) const
{
    // The login list always shows today's calendar month, while the summary uses the month kept on
    // the user's entry.
    const QDate today = QDate::currentDate();
    sendMonth(session, today.year(), today.month());
}

void TPlanListHandlers::updateAllPlan(TSession &session, const TCBUpdateWho &request) const
{
    // The request names its sender; the month is always the connection's own user's.
    const std::optional<Employee> me = session.actingUser();
    // Nothing happens for an acting user who is not online, so the stored month of an offline
    // entry is never changed.
    if (!me || !services::isOnline(*me))
        return;
    // The month is written first because sendMonthSummary reads the user again. Swapping these
    // steps would summarise the old month.
    m_context.users().update(me->ID, [&](Employee &record) {
        record.TheYear = request.TheYear;
        record.TheMonth = request.TheMonth;
    });
    sendMonth(session, request.TheYear, request.TheMonth);
    sendMonthSummary(session);
}

void TPlanListHandlers::sendMonth(TSession &session, int year, int month) const
{
    const int me = session.actingUserId();
    QList<TCBPlan> plans;
    services::runDatabase(m_context, [&](DbSession &db) { plans = TPlanStore(db).monthList(me, year, month); });
    // Items go out paced by the list pause. A failed add stops the list, and the remaining plans
    // are not sent.
    TListSender sender(session.connection(), m_context.listPauseMs());
    for (const TCBPlan &plan : plans) {
        if (!sender.add(frame(skSendPlan, plan)))
            return;
    }
}

void TPlanListHandlers::sendQuery(TSession &session, const TCBQuery &conditions) const
{
    const int me = session.actingUserId();
    QList<TCBPlanAll> plans;
    // The client's conditions are passed along with the acting user's id, never a user named in
    // the request.
    services::runDatabase(m_context, [&](DbSession &db) { plans = TPlanReports(db).query(conditions, me); });
    sendNumberedList<TCBSendQury>(session, skSendQuery, plans, 1,
                                  [](TCBSendQury &item, const TCBPlanAll &plan) { item.PlanData = plan; });
}

void TPlanListHandlers::queryCon(TSession &session, const TCBQueryCon &conditions) const
{
    const std::optional<Employee> me = session.actingUser();
    if (!me)
        return;
    // The statistics are limited by a scope derived from the acting user's entry and the
    // department list in memory.
    const TStatusScope scope = TStatusScope::forUser(*me, m_context.departments().all());
    QList<TCBStatus> rows;
    services::runDatabase(m_context, [&](DbSession &db) { rows = TPlanReports(db).statusStatistics(conditions, scope); });
    sendNumberedList<TCBSendQuryStatus>(session, skQueryStatus, rows, 1,
                                        [](TCBSendQuryStatus &item, const TCBStatus &row) { item.CBStatus = row; });
}
