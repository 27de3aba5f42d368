#pragma once

#include "records.h"
#include "statusscope.h"

#include <QList>

class DbContext;

// The plan query and the status statistics on one database context. Search texts match
// literally and without regard to case; both date bounds are exclusive. Failures throw DbError.
class PlanReports
{
public:
    explicit PlanReports(DbContext &db);

    // Plans that userId published or was assigned, matching the conditions; ordered by date
    // and status. Each result carries the fields of a query answer, the others stay zero.
    QList<TCBPlanAll> query(const TCBQuery &conditions, int userId);

    // Plan counts per department and assignee within scope, ordered by both names.
    QList<TCBStatus> statusStatistics(const TCBQueryCon &conditions, const StatusScope &scope);

private:
    DbContext &m_db;
};
