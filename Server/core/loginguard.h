#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <deque>
#include <functional>
#include <memory>

class FailureDelay;
class LogThrottle;

// Keeps a flood of logins from one source from costing the server its CPU and everyone else
// their logins: only a few passwords from one address are verified at a time, a source that
// keeps failing (for one code or for any) waits longer before each answer, and failed logins
// are logged a few per address and minute. The owner of an account logging in from elsewhere
// is never slowed by someone else's failures. Thread-safe.
class LoginGuard
{
public:
    static constexpr int kVerifyingPerAddress = 2;

    LoginGuard();
    ~LoginGuard();

    // How long an attempt from `address` for `code` waits before it is verified.
    int delayMs(const QString &address, const QByteArray &code);
    // Waits for a verifying place of the address, in the order of arrival; false (no place
    // taken) as soon as stillWanted() says the attempt is no longer needed.
    bool acquire(const QString &address, const std::function<bool()> &stillWanted);
    void release(const QString &address);
    void noteFailure(const QString &address, const QByteArray &code);
    // Whether a failed-login line for the address may be written; *suppressed as LogThrottle.
    bool mayLogFailure(const QString &address, int *suppressed);

private:
    // A freed place is handed to the first waiter of its address and wakes that thread alone: a
    // storm of logins from one address must not wake every waiting thread at every release.
    struct Waiter {
        QWaitCondition handed;
        bool granted = false;
    };
    struct Address {
        int verifying = 0;
        std::deque<Waiter *> waiting;
    };
    void handOnLocked(const QString &address);

    QMutex m_lock;
    QHash<QString, Address> m_addresses;
    std::unique_ptr<FailureDelay> m_delays;
    std::unique_ptr<LogThrottle> m_failureLines;
};
