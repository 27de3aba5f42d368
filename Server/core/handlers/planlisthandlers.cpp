/*
 * Answers a user's read requests about plans: the month list of headlines, a summary notice for
 * the month, a free plan query and status statistics. A month request first stores the chosen year
 * and month on the user's in-memory record, where the plan handlers check it before pushing
 * headlines. Only then are the list and the summary sent. Every query uses the connection's acting
 * user, never an ID from the request. sendMonthSummary and sendCurrentMonth are public so that the
 * login steps can call them.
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

PlanListHandlers::PlanListHandlers(ServerContext &context)
    : m_context(context)
{
}

void PlanListHandlers::registerWith(SessionDispatcher &dispatcher)
{
    auto handlers = dispatcher.handlersOf(*this);
    handlers.on<skUPdateAllPlan>(&PlanListHandlers::updateAllPlan);
    handlers.on<skSendQuery>(&PlanListHandlers::sendQuery);
    handlers.on<skQueryCon>(&PlanListHandlers::queryCon);
}

// This runs as a write because the user's language is saved along with the count.
void PlanListHandlers::sendMonthSummary(Session &session) const
{
    const std::optional<Employee> me = session.actingUser();
    if (!me)
        return;
    planmessages::MonthCounts counts;
    services::writeDatabase(m_context, [&](DbContext &db) {
        PlanStore store(db);
        store.saveLanguage(me->ID, me->Language);
        counts = store.monthCounts(me->ID, me->TheYear, me->TheMonth);
    });
    // A month with no plans sends no summary.
    if (counts.all == 0)
        return;
    session.send<skMsg>(planmessages::monthSummary(me->Language, me->ID, me->TheMonth, counts, QDateTime::currentDateTime()));
}

// Uses the server's local date and does not touch the record's TheYear/TheMonth, which hold the
// month of the date the organisation was loaded.
void PlanListHandlers::sendCurrentMonth(Session &session) const
{
    const QDate today = QDate::currentDate();
    sendMonth(session, today.year(), today.month());
}

void PlanListHandlers::updateAllPlan(Session &session, const TCBUpdateWho &request) const
{
    // The request names its sender; the month is always the connection's own user's.
    const std::optional<Employee> me = session.actingUser();
    // An offline user's request changes nothing and gets no answer.
    if (!me || !services::isOnline(*me))
        return;
    m_context.users().update(me->ID, [&](Employee &record) {
        record.TheYear = request.TheYear;
        record.TheMonth = request.TheMonth;
    });
    sendMonth(session, request.TheYear, request.TheMonth);
    sendMonthSummary(session);
}

// The list stops at the first add that fails once the connection is gone. The ListSender
// destructor sends whatever is still batched.
void PlanListHandlers::sendMonth(Session &session, int year, int month) const
{
    const int me = session.actingUserId();
    QList<TCBPlan> plans;
    services::runDatabase(m_context, [&](DbContext &db) { plans = PlanStore(db).monthList(me, year, month); });
    ListSender sender(session.connection(), m_context.listPauseMs());
    for (const TCBPlan &plan : plans) {
        if (!sender.add(toClient::frame<skSendPlan>(plan)))
            return;
    }
}

void PlanListHandlers::sendQuery(Session &session, const TCBQuery &conditions) const
{
    const int me = session.actingUserId();
    QList<TCBPlanAll> plans;
    // The query runs for the acting user; conditions come from the client.
    services::runDatabase(m_context, [&](DbContext &db) { plans = PlanReports(db).query(conditions, me); });
    sendNumberedList<skSendQuery>(session, plans, 1,
                                  [](TCBSendQury &item, const TCBPlanAll &plan) { item.PlanData = plan; });
}

void PlanListHandlers::queryCon(Session &session, const TCBQueryCon &conditions) const
{
    const std::optional<Employee> me = session.actingUser();
    if (!me)
        return;
    // The scope built from the user and the full department list limits which rows the statistics
    // cover.
    const StatusScope scope = StatusScope::forUser(*me, m_context.departments().all());
    QList<TCBStatus> rows;
    services::runDatabase(m_context,
                          [&](DbContext &db) { rows = PlanReports(db).statusStatistics(conditions, scope); });
    sendNumberedList<skQueryStatus>(session, rows, 1,
                                        [](TCBSendQuryStatus &item, const TCBStatus &row) { item.CBStatus = row; });
}
