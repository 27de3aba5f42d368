#include "departmentlist.h"

#include <QMutexLocker>

void TDeptList::replace(QVector<Branch> branches)
{
    QMutexLocker locker(&m_lock);
    m_branches.swap(branches);
}

void TDeptList::clear()
{
    replace({});
}

int TDeptList::size() const
{
    QMutexLocker locker(&m_lock);
    return int(m_branches.size());
}

QVector<Branch> TDeptList::copyRange(int from, int maxCount) const
{
    QMutexLocker locker(&m_lock);
    return m_branches.mid(from, maxCount);
}

QVector<Branch> TDeptList::all() const
{
    QMutexLocker locker(&m_lock);
    return m_branches;
}
