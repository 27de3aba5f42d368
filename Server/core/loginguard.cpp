#include "loginguard.h"

#include "failuredelay.h"
#include "logthrottle.h"
#include "steadyclock.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

QByteArray addressKey(const QString &address)
{
    return address.toLatin1();
}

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
    return std::max(m_delays->delayMs(addressKey(address), now), m_delays->delayMs(codeKey(address, code), now));
}

bool LoginGuard::acquire(const QString &address, const std::function<bool()> &stillWanted)
{
    QMutexLocker locker(&m_lock);
    while (m_verifying.value(address) >= kVerifyingPerAddress) {
        if (!stillWanted())
            return false;
        m_placeFreed.wait(&m_lock, 100);
    }
    ++m_verifying[address];
    return true;
}

void LoginGuard::release(const QString &address)
{
    {
        QMutexLocker locker(&m_lock);
        if (--m_verifying[address] <= 0)
            m_verifying.remove(address);
    }
    m_placeFreed.wakeAll();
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
