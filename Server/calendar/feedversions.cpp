/*
 * Under the lock, returns when the key's current digest was first seen; a new or changed digest
 * records now, and a new key at kMaxKeys empties the table first.
 */
#include "feedversions.h"

QDateTime FeedVersions::seen(qint64 key, const QByteArray &digest, const QDateTime &now)
{
    std::lock_guard lock(m_mutex);
    auto it = m_versions.find(key);
    if (it != m_versions.end() && it->digest == digest)
        return it->seen;
    if (it == m_versions.end() && m_versions.size() >= kMaxKeys)
        m_versions.clear();
    m_versions.insert(key, {digest, now});
    return now;
}
