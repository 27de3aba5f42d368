#pragma once

#include "records.h"
#include "sessionconfig.h"

#include <QDate>

// The login record as the client fills it: texts cut to their fields, version Ver, the month
// shown at login, the language base.
TCBLogin makeLoginRecord(const SessionConfig &config, const QString &localIP, int localPort, QDate today);
