#pragma once

#include "ftpaccount.h"
#include "ftplimits.h"

#include <QByteArray>
#include <QString>

#include <functional>

// What every session of one running store shares; read-only while sessions run.
struct FtpSessionConfig
{
    QByteArray rootFolder;
    FtpAccount account;
    FtpLimits limits;
    std::function<void(const QString &)> log;
};
