#pragma once

#include "failuredelay.h"
#include "ftpaccount.h"
#include "ftplimits.h"
#include "logthrottle.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// What every connection of one running store shares; read-only while connections run, apart
// from the thread-safe records of failed logins by address.
struct FtpConnectionConfig {
    QByteArray rootFolder;
    FtpAccount account;
    FtpLimits limits;
    std::function<void(const QString &)> log;
    std::unique_ptr<FailureDelay> loginDelay = std::make_unique<FailureDelay>(FailureDelay::Policy{});
    // One line per failed login, a few per address and minute.
    std::unique_ptr<LogThrottle> loginLog = std::make_unique<LogThrottle>(3, 60000);
};
