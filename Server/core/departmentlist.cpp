/*
 * Holds the department list behind a mutex; replace swaps in a whole new list, and readers always
 * get copies, so callers never hold the lock while using the list.
 */
#include "departmentlist.h"

#include <QMutexLocker>

void DeptList::replace(QVector<Branch> branches)
{
    QMutexLocker locker(&m_lock);
    m_branches.swap(branches);
}

void DeptList::clear()
{
    // Clearing is a replace with an empty list.
    replace({});
}

int DeptList::size() const
{
    QMutexLocker locker(&m_lock);
    return int(m_branches.size());
}

QVector<Branch> DeptList::copyRange(int from, int maxCount) const
{
    QMutexLocker locker(&m_lock);
    // mid clips to the list, so a start past the end gives an empty list.
    return m_branches.mid(from, maxCount);
}

QVector<Branch> DeptList::all() const
{
    QMutexLocker locker(&m_lock);
    return m_branches;
}
