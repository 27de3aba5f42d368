#pragma once

#include "failuredelay.h"
#include "ftpaccess.h"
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
    // The server's own account: every file, every command.
    FtpAccount account;
    // The users' login sessions and their rights; null: the account alone opens the store.
    std::shared_ptr<FtpAccess> access;
    FtpLimits limits;
    std::function<void(const QString &)> log;
    std::unique_ptr<FailureDelay> loginDelay = std::make_unique<FailureDelay>(FailureDelay::Policy{});
    // One line per failed login, a few per address and minute.
    std::unique_ptr<LogThrottle> loginLog = std::make_unique<LogThrottle>(3, 60000);
    // Uploads the store could not write (a full disk): one line a minute for the whole store.
    std::unique_ptr<LogThrottle> writeFailureLog = std::make_unique<LogThrottle>(1, 60000);
};
