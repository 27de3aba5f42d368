#pragma once

#include "records.h"
#include "sessiondispatcher.h"

class ServerContext;
class Session;

// What a user reads about plans: the month list with its summary notice (at login and on a
// month request), the plan query and the status statistics. Every answer concerns the
// connection's own user.
class PlanListHandlers : public CommandFamily
{
public:
    explicit PlanListHandlers(ServerContext &context);

    void registerWith(SessionDispatcher &dispatcher) override;

    // Login steps.
    void sendMonthSummary(Session &session) const;
    void sendCurrentMonth(Session &session) const;

private:
    void updateAllPlan(Session &session, const TCBUpdateWho &request) const;
    void sendQuery(Session &session, const TCBQuery &conditions) const;
    void queryCon(Session &session, const TCBQueryCon &conditions) const;

    void sendMonth(Session &session, int year, int month) const;

    ServerContext &m_context;
};
