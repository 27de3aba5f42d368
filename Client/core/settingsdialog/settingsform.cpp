/*
 * Moves the settings dialog's values between ClientSettings, the SettingsForm it edits and the
 * session's SessionConfig. loadSettingsForm fills the form from the store, and checkSettingsForm
 * returns the number of the first failing text. saveSettingsForm runs that check again and then
 * updates the config and the store. connectionChanged compares a form with the config to tell
 * whether a new connection is needed.
 */
#include "settingsform.h"

#include "hostaddress.h"

#include <QFileInfo>

#include <algorithm>

namespace settingsdialog {

namespace {

const QString kLogin = QString::fromLatin1(ClientSettings::LoginKey);

// A number of the whole trimmed text; false for anything else.
bool parsePort(const QString &text, int &value)
{
    bool ok = false;
    // toInt sets value to 0 on failure, so an unparsed field reads as port 0.
    value = text.trimmed().toInt(&ok);
    return ok;
}

// "abc" gives notNumberText, "40000" or "0" give outOfRangeText, and "8080" gives 0.
int checkPort(const QString &text, int notNumberText, int outOfRangeText)
{
    int port = 0;
    if (!parsePort(text, port))
        return notNumberText;
    if (port < 1 || port > 32767)
        return outOfRangeText;
    return 0;
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

SettingsForm loadSettingsForm(ClientSettings &settings, const ClientPaths &paths, bool autoStart)
{
    SettingsForm form;
    form.hostName = settings.HostName();
    const int port = settings.ServerPort();
    // A stored port of 0 shows as 12538. ServerPort also returns 0 for a missing or out-of-range
    // value.
    form.serverPort = QString::number(port > 0 ? port : kDefaultServerPort);
    form.proxyCategory = settings.ProxyCategory();
    form.proxyAddress = settings.ProxyAddress();
    form.proxyPort = QString::number(settings.ProxyPort());
    form.proxyUsername = settings.ProxyUsername();
    form.proxyPassword = settings.ProxyPassword();
    form.autoStart = autoStart;
    // MsgSound may hold an old full path; only its file name is joined to SoundPath.
    form.soundFile = paths.SoundPath + u'/' + soundFileName(settings.MsgSound());
    form.dontPlaySound = settings.DontPlaySound();
    form.autoConnectInterval = QString::number(settings.AutoConnectInterval());
    form.dontAutoConnect = settings.DontAutoConnect();
    // A stored 250 shows as 100, the same range that saving writes.
    form.msgTime = std::clamp(settings.MsgTime(), kMsgTimeMin, kMsgTimeMax);
    return form;
}

int checkSettingsForm(const SettingsForm &form)
{
    if (form.hostName.trimmed().isEmpty())
        return 128;
    // The checks stop at the first failure, so a form with no host name reports 128 whatever its
    // ports hold.
    if (const int text = checkPort(form.serverPort, 130, 129))
        return text;
    if (form.proxyCategory != pcNone) {
        if (form.proxyAddress.trimmed().isEmpty())
            return 131;
        if (const int text = checkPort(form.proxyPort, 133, 132))
            return text;
    }
    // With auto-connect off, the interval field is not checked and may hold anything.
    if (!form.dontAutoConnect) {
        int interval = 0;
        if (!parsePort(form.autoConnectInterval, interval))
            return 135;
        if (interval <= 0)
            return 134;
    }
    return 0;
}

bool proxyFieldsEnabled(TProxyCategory category)
{
    return category != pcNone;
}

QString proxyPortFor(TProxyCategory category)
{
    return category == pcHTTP ? QStringLiteral("808") : QStringLiteral("1080");
}

bool connectionChanged(const SettingsForm &form, const SessionConfig &config, const ClientSettings &settings)
{
    int port = 0;
    parsePort(form.serverPort, port);
    if (form.hostName.trimmed() != config.HostName.trimmed() || port != config.ServerPort)
        return true;
    // The connection runs through the proxy: another proxy needs a new connection too.
    if (form.proxyCategory != config.proxy.category)
        return true;
    if (form.proxyCategory == pcNone)
        return false;
    int proxyPort = 0;
    parsePort(form.proxyPort, proxyPort);
    // The proxy address is compared with the stored setting rather than config.proxy.address,
    // which saveSettingsForm passes to HostToIP.
    return form.proxyAddress.trimmed() != settings.ProxyAddress().trimmed() || proxyPort != config.proxy.port
        || form.proxyUsername.trimmed() != config.proxy.username
        || form.proxyPassword.trimmed() != config.proxy.password;
}

void saveSettingsForm(const SettingsForm &form, ClientSettings &settings, SessionConfig &config)
{
    if (checkSettingsForm(form) != 0)
        return;
    int port = 0;
    parsePort(form.serverPort, port);
    config.HostName = form.hostName.trimmed();
    config.ServerPort = port;
    config.proxy.category = form.proxyCategory;
    // With no proxy the port field may be unparsed, so config keeps its previous proxy port, and
    // that port is what gets stored.
    if (form.proxyCategory != pcNone) {
        int proxyPort = 0;
        parsePort(form.proxyPort, proxyPort);
        config.proxy.port = proxyPort;
    }
    config.proxy.address = form.proxyAddress.trimmed();
    config.proxy.username = form.proxyUsername.trimmed();
    config.proxy.password = form.proxyPassword.trimmed();
    config.DontAutoConnect = form.dontAutoConnect;
    int interval = 0;
    // An unusable interval, possible when auto-connect is off, keeps the config's previous value,
    // which is then written back.
    if (parsePort(form.autoConnectInterval, interval) && interval > 0)
        config.AutoConnectInterval = interval;

    // The store gets the trimmed names before the HostToIP calls below change config, so it keeps
    // what was typed.
    settings.setHostName(config.HostName);
    settings.setServerPort(config.ServerPort);
    settings.RegWrite(QStringLiteral("ProxyCategory"), QString::number(int(config.proxy.category)), kLogin);
    settings.RegWrite(QStringLiteral("ProxyAddress"), config.proxy.address, kLogin);
    settings.RegWrite(QStringLiteral("ProxyPort"), QString::number(config.proxy.port), kLogin);
    settings.RegWrite(QStringLiteral("ProxyUsername"), config.proxy.username, kLogin);
    settings.RegWrite(QStringLiteral("ProxyPassword"), config.proxy.password, kLogin);
    settings.RegWrite(QStringLiteral("MsgSound"), soundFileName(form.soundFile), kLogin);
    settings.RegWrite(QStringLiteral("MsgTime"), QString::number(std::clamp(form.msgTime, kMsgTimeMin, kMsgTimeMax)),
                      kLogin);
    settings.RegWrite(QStringLiteral("DontPlaySound"), flag(form.dontPlaySound), kLogin);
    settings.RegWrite(QStringLiteral("AutoConnectInterval"), QString::number(config.AutoConnectInterval), kLogin);
    settings.RegWrite(QStringLiteral("DontAutoConnect"), flag(form.dontAutoConnect), kLogin);

    // HostIP is emptied before HostToIP is called for the new host name.
    config.HostIP.clear();
    util::HostToIP(config.HostName, config.HostIP);
    if (!config.proxy.address.isEmpty())
        util::HostToIP(config.proxy.address, config.proxy.address);
}

QString soundFileName(const QString &pathOrName)
{
    // "/sounds/Type.wav" gives "Type.wav"; a plain name comes back unchanged.
    return QFileInfo(pathOrName.trimmed()).fileName();
}

} // namespace settingsdialog
