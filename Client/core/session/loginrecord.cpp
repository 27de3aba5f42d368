/*
 * Fills the login record from the settings, the local endpoint, the version Ver, and today's year
 * and month. Fields that are not set stay value-initialised.
 */
#include "loginrecord.h"

#include "commands.h"

TCBLogin makeLoginRecord(const SessionConfig &config, const QString &localIP, int localPort, QDate today)
{
    TCBLogin record{};
    record.LoginName.set(config.LoginName);
    record.Password.set(config.Password);
    record.State.set(config.LoginState);
    record.LocalIP.set(localIP);
    record.LocalPort = localPort;
    record.MACNO.set(config.MACNO);
    record.Version = Ver;
    record.TheYear = today.year();
    record.TheMonth = today.month();
    record.Language = config.language;
    return record;
}
