#pragma once

#include "records.h"
#include "sessiondispatcher.h"

class TServerContext;
class TSession;

// What a user reads about plans: the month list with its summary notice (at login and on a
// month request), the plan query and the status statistics. Every answer concerns the
// connection's own user.
class TPlanListHandlers : public TCommandFamily
{
public:
    explicit TPlanListHandlers(TServerContext &context);

    void registerWith(TSessionDispatcher &dispatcher) override;

    // Login steps.
    void sendMonthSummary(TSession &session) const;
    void sendCurrentMonth(TSession &session) const;

private:
    void updateAllPlan(TSession &session, const TCBUpdateWho &request) const;
    void sendQuery(TSession &session, const TCBQuery &conditions) const;
    void queryCon(TSession &session, const TCBQueryCon &conditions) const;

    void sendMonth(TSession &session, int year, int month) const;

    TServerContext &m_context;
};
