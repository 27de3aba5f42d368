/*
 * Implements the login throttle. Delays come from FailureDelay, keyed both by address and by
 * address plus login code. Each address has a limited number of verifying places, with a
 * first-come queue of waiters. Failure lines are limited by LogThrottle. Every true from acquire
 * needs one release for the same address. A freed place passes straight to the first waiter, so
 * verifying only counts down when nobody is waiting.
 */
#include "loginguard.h"

#include "failuredelay.h"
#include "logthrottle.h"
#include "steadyclock.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

constexpr unsigned long kRecheckMs = 1000;

QByteArray addressKey(const QString &address)
{
    return address.toLatin1();
}

// The newline separates address and code in the key, so the same code from two addresses keeps two
// delays.
QByteArray codeKey(const QString &address, const QByteArray &code)
{
    return address.toLatin1() + '\n' + code;
}

} // namespace

LoginGuard::LoginGuard()
    : m_delays(std::make_unique<FailureDelay>(FailureDelay::Policy{5, 250, 4000, 600000}))
    , m_failureLines(std::make_unique<LogThrottle>(5, 60000))
{
}

LoginGuard::~LoginGuard() = default;

int LoginGuard::delayMs(const QString &address, const QByteArray &code)
{
    const qint64 now = steadyMs();
    // The larger delay wins: an address delay of 0 and a code delay of 2000 give 2000.
    return std::max(m_delays->delayMs(addressKey(address), now), m_delays->delayMs(codeKey(address, code), now));
}

bool LoginGuard::acquire(const QString &address, const std::function<bool()> &stillWanted)
{
    QMutexLocker locker(&m_lock);
    Address &entry = m_addresses[address];
    // A newcomer takes a free place only when nobody is queued, so it cannot overtake earlier
    // waiters.
    if (entry.waiting.empty() && entry.verifying < kVerifyingPerAddress) {
        ++entry.verifying;
        return true;
    }
    Waiter waiter;
    // The waiter lives on this stack frame. Its pointer leaves the queue either through
    // handOnLocked, when it is granted, or by the erase below before returning false.
    entry.waiting.push_back(&waiter);
    while (!waiter.granted) {
        // Timed, so an attempt whose client left (or a stopping server) stops waiting.
        waiter.handed.wait(&m_lock, kRecheckMs);
        if (waiter.granted)
            break;
        if (!stillWanted()) {
            std::deque<Waiter *> &queue = m_addresses[address].waiting;
            // Looked up again because other addresses inserted while the lock was released may
            // have rehashed the table and moved entry. The entry cannot be gone, since this waiter
            // still keeps its queue non-empty.
            queue.erase(std::find(queue.begin(), queue.end(), &waiter));
            return false;
        }
    }
    // A place granted to an attempt that is no longer wanted is passed on at once rather than
    // kept.
    if (stillWanted())
        return true;
    handOnLocked(address);
    return false;
}

void LoginGuard::release(const QString &address)
{
    QMutexLocker locker(&m_lock);
    handOnLocked(address);
}

void LoginGuard::handOnLocked(const QString &address)
{
    const auto found = m_addresses.find(address);
    if (found == m_addresses.end())
        return;
    Address &entry = *found;
    if (!entry.waiting.empty()) {
        Waiter *next = entry.waiting.front();
        entry.waiting.pop_front();
        next->granted = true;
        next->handed.wakeOne();
        return;
    }
    // Without waiters a place is freed, and the entry is removed once no place is in use.
    if (--entry.verifying <= 0)
        m_addresses.erase(found);
}

void LoginGuard::noteFailure(const QString &address, const QByteArray &code)
{
    const qint64 now = steadyMs();
    m_delays->noteFailure(addressKey(address), now);
    m_delays->noteFailure(codeKey(address, code), now);
}

bool LoginGuard::mayLogFailure(const QString &address, int *suppressed)
{
    return m_failureLines->allow(addressKey(address), steadyMs(), suppressed);
}
