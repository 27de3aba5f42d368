#pragma once

#include "ftpaccount.h"
#include "ftplimits.h"

#include <QByteArray>
#include <QString>

#include <functional>

// What every connection of one running store shares; read-only while connections run.
struct FtpConnectionConfig
{
    QByteArray rootFolder;
    FtpAccount account;
    FtpLimits limits;
    std::function<void(const QString &)> log;
};
