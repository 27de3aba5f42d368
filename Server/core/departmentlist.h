#pragma once

#include "records.h"

#include <QMutex>
#include <QVector>

// The organisation's departments in load order, shared by all connection threads.
class DeptList
{
public:
    void replace(QVector<Branch> branches);
    void clear();
    int size() const;
    // Up to maxCount departments from position from on.
    QVector<Branch> copyRange(int from, int maxCount) const;
    QVector<Branch> all() const;

private:
    mutable QMutex m_lock;
    QVector<Branch> m_branches;
};
