#pragma once

#include "queryresultwindow.h"
#include "resultsets.h"

#include <QSharedPointer>

// The plans a query found; a double-click opens the plan of that line.
class TFPlanPrint : public QueryResultWindow
{
    Q_OBJECT

public:
    TFPlanPrint(ClientCore &core, QSharedPointer<PlanResultSet> results, QWidget *parent = nullptr);

    // The id of the plan on that row (arrival order).
    int planId(int row) const { return m_ids.value(row, -1); }

private:
    QList<int> m_ids;
};

// The statistics of plans per person.
class TFPlanStatus : public QueryResultWindow
{
    Q_OBJECT

public:
    TFPlanStatus(ClientCore &core, QSharedPointer<StatusResultSet> results, QWidget *parent = nullptr);
};
