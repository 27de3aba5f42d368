#pragma once

#include "plantodo.h"

#include <QList>

class DbContext;

// The plans a user's calendar feed shows: those assigned to or published by the user whose
// day lies in [from, to), in date order.
class CalendarPlans
{
public:
    explicit CalendarPlans(DbContext &db);

    QList<ical::PlanEntry> of(int userId, const QDateTime &from, const QDateTime &to);

private:
    DbContext &m_db;
};
