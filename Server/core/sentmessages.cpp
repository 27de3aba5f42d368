#include "sentmessages.h"

#include <QMutexLocker>

bool SentMessages::takeUnsent(int id)
{
    QMutexLocker locker(&m_lock);
    if (m_awaiting.contains(id))
        return false;
    m_awaiting.insert(id);
    return true;
}

void SentMessages::confirmed(int id)
{
    QMutexLocker locker(&m_lock);
    m_awaiting.remove(id);
}

void SentMessages::confirmedAll()
{
    QMutexLocker locker(&m_lock);
    m_awaiting.clear();
}
