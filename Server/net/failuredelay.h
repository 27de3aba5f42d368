#pragma once

#include <QByteArray>
#include <QHash>

#include <mutex>

// Slows down guessing: after a few failed logins from one source, each further attempt from it
// waits longer (doubling up to a ceiling) before it is answered. Other sources are not slowed,
// so the owner of an account is never locked out from elsewhere. Failures are forgotten after a
// quiet spell. Thread-safe.
class FailureDelay
{
public:
    struct Policy {
        int freeFailures = 3;
        int firstDelayMs = 250;
        int maxDelayMs = 4000;
        qint64 forgetAfterMs = 600000;
    };

    explicit FailureDelay(const Policy &policy);

    // How long to wait before answering an attempt from `key` at `nowMs` (a steady clock).
    int delayMs(const QByteArray &key, qint64 nowMs);
    void noteFailure(const QByteArray &key, qint64 nowMs);

private:
    struct Record {
        int failures = 0;
        qint64 last = 0;
    };
    static constexpr qsizetype maxKeys = 4096;

    const Policy m_policy;
    std::mutex m_mutex;
    QHash<QByteArray, Record> m_records;
};
