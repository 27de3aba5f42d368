/*
 * Turns a rights level into the departments a user may pick recipients from, or a single flag for
 * level 3.
 */
#include "pickerrights.h"

#include "departmenttree.h"

PickerRights PickerRights::forLevel(int level, int ownBranchId, const QList<Branch> &branches)
{
    PickerRights rights;
    if (level == 3) {
        // The set stays empty here; allowsDepartment checks this flag first.
        rights.m_everyDepartment = true;
    } else if (level == 2) {
        const QList<int> reach = departmenttree::withDescendants(branches, ownBranchId);
        rights.m_departments = QSet<int>(reach.cbegin(), reach.cend());
    } else {
        rights.m_departments.insert(ownBranchId);
    }
    return rights;
}

bool PickerRights::allowsDepartment(int deptId) const
{
    return m_everyDepartment || m_departments.contains(deptId);
}
