#pragma once

#include "clientpaths.h"
#include "clientsettings.h"
#include "sessionconfig.h"

#include <QString>

// What the settings dialog shows and edits, as typed: checks and saving work on this, so the
// dialog itself only copies fields in and out.
struct SettingsForm {
    QString hostName;
    QString serverPort;
    TProxyCategory proxyCategory = pcNone;
    QString proxyAddress;
    QString proxyPort;
    QString proxyUsername;
    QString proxyPassword;
    bool autoStart = false;
    QString soundFile; // full path shown in the sound field
    bool dontPlaySound = false;
    QString autoConnectInterval;
    bool dontAutoConnect = false;
    int msgTime = 6;
};

namespace settingsdialog {

inline constexpr int kDefaultServerPort = 12538;
inline constexpr int kMsgTimeMin = 1;
inline constexpr int kMsgTimeMax = 100;

// FormShow: the stored values, port "12538" for an empty or zero port, the sound as a path.
SettingsForm loadSettingsForm(ClientSettings &settings, const ClientPaths &paths, bool autoStart);

// The OK checks in their order; 0 when the form may be saved, else the text to show.
int checkSettingsForm(const SettingsForm &form);

// Any proxy kind enables the proxy fields; HTTP suggests port 808, every other choice 1080.
bool proxyFieldsEnabled(TProxyCategory category);
QString proxyPortFor(TProxyCategory category);

// Whether the connection must be made again: server or proxy differ from what the session uses.
bool connectionChanged(const SettingsForm &form, const SessionConfig &config, const ClientSettings &settings);

// Steps 6 and 7 of OK on a checked form: the values are written, the session's copy updated and
// the server and proxy names resolved. A failed check leaves everything alone.
void saveSettingsForm(const SettingsForm &form, ClientSettings &settings, SessionConfig &config);

// The sound setting holds a file name; an old full path is reduced to its name.
QString soundFileName(const QString &pathOrName);

} // namespace settingsdialog
