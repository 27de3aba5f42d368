#include "sentmessages.h"

#include <QMutexLocker>

bool SentMessages::takeUnsent(int id)
{
    QMutexLocker locker(&m_lock);
    if (m_awaiting.contains(id) || m_confirmed.contains(id) || m_confirmedBefore.contains(id))
        return false;
    m_awaiting.insert(id);
    return true;
}

void SentMessages::confirmed(int id)
{
    QMutexLocker locker(&m_lock);
    m_awaiting.remove(id);
    if (m_confirmed.size() >= kConfirmationsKept) {
        m_confirmedBefore.swap(m_confirmed);
        m_confirmed.clear();
    }
    m_confirmed.insert(id);
}

void SentMessages::confirmedAll()
{
    QMutexLocker locker(&m_lock);
    // Every stored message was deleted; one still on its way in a delivery read before that
    // was confirmed too, so the awaited ones are kept as confirmed.
    m_confirmedBefore = m_awaiting;
    m_confirmed.clear();
    m_awaiting.clear();
}
