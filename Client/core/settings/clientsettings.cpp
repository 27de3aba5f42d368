/*
 * Gives typed access to each stored client value through Registry, with each default kept beside
 * its accessor. A value that is missing or does not parse yields the default. readOrWrite and
 * MsgTime also store that default, so the store holds it afterwards. The remembered password goes
 * through GBK and the DES hex helpers with the key DESKEY returns, so setPassword and Password
 * must see the same DESKEY value. GetInit fills the per-user key "<login>/Init".
 */
#include "clientsettings.h"

#include "descipher.h"
#include "gbk.h"
#include "texts.h"

#include <algorithm>
#include <stdexcept>

namespace {

const QString kFormStore = QString::fromLatin1(ClientSettings::FormStoreKey);
const QString kLogin = QString::fromLatin1(ClientSettings::LoginKey);
const QString kClose = QString::fromLatin1(ClientSettings::CloseKey);

// Leaves value untouched when the trimmed text is not a whole number, so callers preset it with
// their default: " 42 " gives 42, while "4x" or an empty text keeps the preset.
bool parseNumber(const QString &text, int &value)
{
    bool ok = false;
    const int parsed = text.trimmed().toInt(&ok);
    if (ok)
        value = parsed;
    return ok;
}

} // namespace

ClientSettings::ClientSettings(QString storePath)
    : m_registry(std::move(storePath))
{
}

// A missing value reads as an empty text, which fails parsing and so returns defaultValue; nothing
// is written.
int ClientSettings::number(const QString &name, const QString &key, int defaultValue) const
{
    int value = defaultValue;
    parseNumber(RegRead(name, key), value);
    return value;
}

// A value of only spaces counts as missing and is replaced by defaultValue in the store; a present
// value comes back untrimmed.
QString ClientSettings::readOrWrite(const QString &name, const QString &defaultValue, const QString &key)
{
    const QString value = RegRead(name, key);
    if (!value.trimmed().isEmpty())
        return value;
    RegWrite(name, defaultValue, key);
    return defaultValue;
}

int ClientSettings::Top() const
{
    return number(QStringLiteral("Top"), kFormStore, 0);
}
int ClientSettings::Left() const
{
    return number(QStringLiteral("Left"), kFormStore, 0);
}

void ClientSettings::setPosition(int left, int top)
{
    RegWrite(QStringLiteral("Left"), QString::number(left), kFormStore);
    RegWrite(QStringLiteral("Top"), QString::number(top), kFormStore);
}

int ClientSettings::Width() const
{
    return number(QStringLiteral("Width"), kFormStore, 317);
}
int ClientSettings::Height() const
{
    return number(QStringLiteral("Height"), kFormStore, 296);
}
int ClientSettings::AlphaBlendValue() const
{
    // Out-of-range numbers are clamped rather than defaulted: 300 gives 255 and -5 gives 0.
    return std::clamp(number(QStringLiteral("AlphaBlendValue"), kFormStore, 100), 0, 255);
}
bool ClientSettings::AlphaBlend() const
{
    // Only the exact text "1" turns it on; "true" or " 1" read as off.
    return RegRead(QStringLiteral("AlphaBlend"), kFormStore) == u"1";
}
bool ClientSettings::TransparentColor() const
{
    return RegRead(QStringLiteral("TransparentColor"), kFormStore) == u"1";
}
bool ClientSettings::AllScreen() const
{
    return RegRead(QStringLiteral("AllScreen"), kFormStore) == u"1";
}
bool ClientSettings::UnShow() const
{
    // A missing value is an empty text, which is not "0", so the option is on by default.
    return RegRead(QStringLiteral("UnShow"), kFormStore) != u"0";
}

QString ClientSettings::Face() const
{
    const QString face = RegRead(QStringLiteral("Face"), kFormStore);
    return face.isEmpty() ? QStringLiteral("girl.JPG") : face;
}

QString ClientSettings::UserName() const
{
    return RegRead(QStringLiteral("UserName"), kLogin);
}
void ClientSettings::setUserName(const QString &name)
{
    RegWrite(QStringLiteral("UserName"), name, kLogin);
}

QString ClientSettings::Password() const
{
    const QString hex = RegRead(QStringLiteral("Password"), kLogin).trimmed();
    if (hex.isEmpty())
        return {};
    try {
        // Deciphering needs the same DESKEY that setPassword used; the resulting bytes are then
        // read as GBK.
        return gbk::decode(des::DESryStrHex(hex.toLatin1(), DESKEY()));
    } catch (const std::invalid_argument &) {
        return {}; // an undecipherable value means no remembered password
    }
}

void ClientSettings::setPassword(const QString &plain)
{
    QString stored;
    // An empty password stores an empty value rather than removing it, so Password returns empty
    // for it.
    if (!plain.isEmpty()) {
        try {
            stored = QString::fromLatin1(des::EncryStrHex(gbk::encode(plain), DESKEY()));
        } catch (const std::invalid_argument &) {
            stored.clear();
        }
    }
    RegWrite(QStringLiteral("Password"), stored, kLogin);
}

bool ClientSettings::SavePass() const
{
    return RegRead(QStringLiteral("SavePass"), kLogin) == u"1";
}
void ClientSettings::setSavePass(bool on)
{
    RegWrite(QStringLiteral("SavePass"), on ? QStringLiteral("1") : QStringLiteral("0"), kLogin);
}

QString ClientSettings::LoginState(int languageBase)
{
    // The default is text 75 of the given language base, so the language in use on the first call
    // decides what gets written.
    return readOrWrite(QStringLiteral("LoginState"), texts::text(languageBase, 75));
}

void ClientSettings::setLoginState(const QString &state)
{
    RegWrite(QStringLiteral("LoginState"), state, kLogin);
}
bool ClientSettings::PSV() const
{
    return RegRead(QStringLiteral("PSV"), kLogin) != u"0";
}
void ClientSettings::setPSV(bool on)
{
    RegWrite(QStringLiteral("PSV"), on ? QStringLiteral("1") : QStringLiteral("0"), kLogin);
}
QString ClientSettings::HostName() const
{
    return RegRead(QStringLiteral("HostName"), kLogin);
}
void ClientSettings::setHostName(const QString &host)
{
    RegWrite(QStringLiteral("HostName"), host, kLogin);
}

int ClientSettings::ServerPort()
{
    int port = 0;
    parseNumber(readOrWrite(QStringLiteral("ServerPort"), QStringLiteral("0")), port);
    // The stored text is written only when blank; an out-of-range number such as 70000 returns 0
    // without being rewritten.
    return port >= 0 && port <= 65535 ? port : 0;
}

void ClientSettings::setServerPort(int port)
{
    RegWrite(QStringLiteral("ServerPort"), QString::number(port), kLogin);
}

TProxyCategory ClientSettings::ProxyCategory()
{
    int value = pcNone;
    parseNumber(readOrWrite(QStringLiteral("ProxyCategory"), QStringLiteral("0")), value);
    // Only 0 to 4 map to a kind; "7" or "-1" give pcNone.
    return value >= pcNone && value <= pcHTTP ? TProxyCategory(value) : pcNone;
}

QString ClientSettings::ProxyAddress() const
{
    return RegRead(QStringLiteral("ProxyAddress"), kLogin).trimmed();
}

int ClientSettings::ProxyPort()
{
    int port = 1080;
    parseNumber(readOrWrite(QStringLiteral("ProxyPort"), QStringLiteral("1080")), port);
    // Port 0 is not accepted, so it falls back to 1080, as do values above 65535.
    return port > 0 && port <= 65535 ? port : 1080;
}

QString ClientSettings::ProxyUsername() const
{
    return RegRead(QStringLiteral("ProxyUsername"), kLogin);
}
QString ClientSettings::ProxyPassword() const
{
    return RegRead(QStringLiteral("ProxyPassword"), kLogin);
}
QString ClientSettings::MsgSound()
{
    return readOrWrite(QStringLiteral("MsgSound"), QStringLiteral("Type.wav"));
}

int ClientSettings::MsgTime()
{
    int seconds = 0;
    // readOrWrite is not used here because zero, negative and unparsable values must also be
    // replaced: "0" or "abc" store "6" and return 6.
    if (!parseNumber(RegRead(QStringLiteral("MsgTime"), kLogin), seconds) || seconds <= 0) {
        seconds = 6;
        RegWrite(QStringLiteral("MsgTime"), QStringLiteral("6"), kLogin);
    }
    return seconds;
}

bool ClientSettings::DontPlaySound()
{
    return readOrWrite(QStringLiteral("DontPlaySound"), QStringLiteral("0")) == u"1";
}

int ClientSettings::AutoConnectInterval()
{
    int seconds = 180;
    parseNumber(readOrWrite(QStringLiteral("AutoConnectInterval"), QStringLiteral("180")), seconds);
    // "-5" or "0" give 180 but stay in the store as they are.
    return seconds > 0 ? seconds : 180;
}

bool ClientSettings::DontAutoConnect()
{
    return readOrWrite(QStringLiteral("DontAutoConnect"), QStringLiteral("0")) == u"1";
}

QByteArray ClientSettings::DESKEY() const
{
    const QString key = RegRead(QStringLiteral("DESKEY"), kLogin);
    // An empty setting falls back to des::DefaultDESKEY; a stored key is taken as Latin-1 bytes.
    return key.isEmpty() ? QByteArray(des::DefaultDESKEY) : key.toLatin1();
}

void ClientSettings::GetInit(const QString &loginName)
{
    if (loginName.trimmed().isEmpty())
        return;
    const QString key = loginName + QStringLiteral("/Init");
    // The returned values are dropped; each call only stores its default when the value is missing
    // or blank.
    readOrWrite(QStringLiteral("ViewStyle"), QStringLiteral("Tree"), key);
    readOrWrite(QStringLiteral("HiddenState"), QStringLiteral("0"), key);
    readOrWrite(QStringLiteral("AutoLeave"), QStringLiteral("1"), key);
    readOrWrite(QStringLiteral("AutoBusy"), QStringLiteral("1"), key);
}

bool ClientSettings::closeEndsProgram() const
{
    // The value name is spelled "CLose" and lives under the Quorvel key, not under Login.
    return RegRead(QStringLiteral("CLose"), kClose) == u"1";
}

void ClientSettings::resetClose()
{
    // RegWrite would create the key, so this check leaves a store without it unchanged.
    if (m_registry.keyExists(kClose))
        RegWrite(QStringLiteral("CLose"), QStringLiteral("0"), kClose);
}
