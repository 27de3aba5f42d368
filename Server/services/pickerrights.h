#pragma once

#include "records.h"

#include <QList>
#include <QSet>

// Whom a user may address, as the client's recipient picker offers it: rights level 3 reaches
// every department, 2 the own department and every department below it, any other value the
// own department only. The level is LevelID for plans and SendID for messages and
// announcements.
class PickerRights
{
public:
    static PickerRights forLevel(int level, int ownBranchId, const QList<Branch> &branches);

    bool reachesEveryDepartment() const { return m_everyDepartment; }
    bool allowsDepartment(int deptId) const;

private:
    bool m_everyDepartment = false;
    QSet<int> m_departments;
};
