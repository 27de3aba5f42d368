#pragma once

#include "clientsettings.h"
#include "clientticks.h"

#include <QString>

struct ProxySettings {
    TProxyCategory category = pcNone;
    QString address; // resolved to a dotted address at start-up when it names a host
    int port = 1080;
    QString username; // empty: no authentication
    QString password;
};

// The session's view of the settings, read once at start-up and updated by the login and
// settings dialogs.
struct SessionConfig {
    QString LoginName;
    QString Password;
    QString LoginState;
    QString HostName;
    QString HostIP;
    int ServerPort = 0;
    ProxySettings proxy;
    QString MACNO;
    int language = 20000;
    QString applicationTitle; // "Tarnly(客户端)"
    bool DontAutoConnect = false;
    int AutoConnectInterval = 180; // seconds
    bool PSV = true;

    // HostIP when it is a dotted address, else HostName.
    QString connectHost() const;
};
