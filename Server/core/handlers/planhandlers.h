#pragma once

#include "messagedelivery.h"
#include "planmessages.h"
#include "records.h"
#include "sessiondispatcher.h"

#include <optional>

class ServerContext;
class Session;

// The plan's own commands: a new plan, the assignee's progress, the publisher's comment, the
// details and the deletion. Each party hears of the other's step by a stored notice; the
// assignee's board gets the headline while it shows the plan's month. Only the plan's parties
// act on it, and assignees are limited to the publisher's reach.
class PlanHandlers : public CommandFamily
{
public:
    explicit PlanHandlers(ServerContext &context);

    void registerWith(SessionDispatcher &dispatcher) override;

private:
    void sendPlan(Session &session, TCBPlanAll plan) const;
    void updatePlan(Session &session, TCBPlanAll plan) const;
    void rePlan(Session &session, const TCBPlanAll &plan) const;
    void planInfo(Session &session, const TCBPlan &request) const;
    void delPlan(Session &session, const TCBPlan &request) const;

    // The headline to the sender's own connection (a plan to oneself).
    void echoHeadline(Session &session, const TCBPlan &headline) const;
    // The headline to the assignee when online and showing the plan's month.
    void pushHeadline(const Employee &assignee, const TCBPlan &headline) const;
    void notify(const Employee &assignee, int toId, planmessages::Notice notice, const TCBPlan &plan) const;

    ServerContext &m_context;
    MessageDelivery m_delivery;
};
