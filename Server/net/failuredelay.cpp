/*
 * Keeps a failure count and last-failure time per key behind one mutex. noteFailure records each
 * failure, and delayMs turns the count into a doubling wait.
 */
#include "failuredelay.h"

#include <algorithm>

FailureDelay::FailureDelay(const Policy &policy)
    : m_policy(policy)
{
}

int FailureDelay::delayMs(const QByteArray &key, qint64 nowMs)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_records.constFind(key);
    if (found == m_records.constEnd() || nowMs - found->last >= m_policy.forgetAfterMs)
        return 0;
    // With the default policy, 3 failures wait 250 ms, 4 wait 500 and 5 wait 1000, up to 4000 from
    // 7 on; fewer than 3 wait nothing.
    const int over = found->failures - m_policy.freeFailures;
    if (over < 0)
        return 0;
    qint64 delay = m_policy.firstDelayMs;
    // Doubling stops at the ceiling, so a very large count cannot overflow delay.
    for (int step = 0; step < over && delay < m_policy.maxDelayMs; ++step)
        delay *= 2;
    return static_cast<int>(std::min<qint64>(delay, m_policy.maxDelayMs));
}

void FailureDelay::noteFailure(const QByteArray &key, qint64 nowMs)
{
    const std::lock_guard lock(m_mutex);
    // A new key in a full table first evicts the forgotten records, then everything if the table
    // is still full.
    if (m_records.size() >= maxKeys && !m_records.contains(key)) {
        m_records.removeIf([&](const auto &entry) { return nowMs - entry.value().last >= m_policy.forgetAfterMs; });
        if (m_records.size() >= maxKeys)
            m_records.clear();
    }
    Record &record = m_records[key];
    // A record idle for forgetAfterMs or longer starts counting again from zero.
    if (nowMs - record.last >= m_policy.forgetAfterMs)
        record.failures = 0;
    ++record.failures;
    record.last = nowMs;
}
