/*
 * Builds plan records the way the client windows fill them in service tests. newPlan resolves both
 * user codes through the services server's fixture users and fills ids, names, the begin date with
 * its year, month and day, and the long-text content. planRequest gives a record with only the id
 * set, for requests that name a plan.
 */
#pragma once

#include "servicesserver.h"

#include "records.h"
#include "wiredate.h"

#include <QDateTime>

// Records as the clients' windows fill them.
namespace serviceplans {

inline TCBPlanAll newPlan(const QString &to, const QString &from, const QDateTime &begin, const QString &title,
                          const QByteArray &content = "content")
{
    // user() dereferences its search result, so both codes must be fixture user codes.
    const ServicesServer::User &assignee = ServicesServer::user(to);
    const ServicesServer::User &publisher = ServicesServer::user(from);
    TCBPlanAll plan{};
    TCBPlan &head = plan.CBPlan;
    head.id = -1;
    head.ToID = assignee.id;
    head.ToName.set(assignee.code);
    head.FromID = publisher.id;
    head.FromName.set(publisher.code);
    head.BeginDate = toWireDate(begin);
    head.TheYear = begin.date().year();
    head.TheMonth = begin.date().month();
    head.TheDay = begin.date().day();
    // The cell is the day plus 3; a plan beginning on the 10th goes into cell 13.
    head.TheCell = begin.date().day() + 3;
    head.priority = 1;
    head.Title.set(title);
    setLongText(plan.Content, plan.Length, content);
    return plan;
}

inline TCBPlan planRequest(int id)
{
    TCBPlan request{};
    request.id = id;
    return request;
}

} // namespace serviceplans
