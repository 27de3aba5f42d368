/*
 * Tests the dialog-free settings logic. checkSettingsForm validates a SettingsForm field by field,
 * and saveSettingsForm writes it to ClientSettings and a SessionConfig only when that check
 * passes. loadSettingsForm turns stored settings back into a form, and connectionChanged decides
 * whether a saved form alters the connection. The fixture keeps the settings file and paths in a
 * temporary folder. goodForm passes every check, and each case changes one thing from it.
 */
#include "settingsform.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

namespace {

struct SettingsDialogStore : testing::Test {
    QTemporaryDir dir;
    // Declared after dir, so the temporary folder exists before the settings path is taken from
    // it.
    ClientSettings settings{dir.filePath(QStringLiteral("Client.conf"))};
    ClientPaths paths =
        ClientPaths::under(dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("program")));

    QString login(const char *name) const
    {
        return settings.RegRead(QString::fromLatin1(name), QStringLiteral("Login"));
    }
};

SettingsForm goodForm()
{
    SettingsForm form;
    // The spaces around the host show that saving trims it.
    form.hostName = QStringLiteral(" 127.0.0.1 ");
    form.serverPort = QStringLiteral("12538");
    form.autoConnectInterval = QStringLiteral("180");
    form.soundFile = QStringLiteral("/somewhere/Type.wav");
    return form;
}

TEST(SettingsDialogChecks, EachFieldShowsItsTextInOrder)
{
    struct Case {
        const char *what;
        std::function<void(SettingsForm &)> change;
        int text;
    };
    // The first failing check decides. Host gives 128 and port text 130; a port outside 1 to 32767
    // gives 129. Proxy address gives 131, proxy port text 133, proxy port 0 or 40000 132. Interval
    // text gives 135 and interval 0 gives 134. Proxy fields count only when a category is chosen,
    // and the interval only while reconnection is on.
    const Case cases[] = {
        {"valid", [](SettingsForm &) {}, 0},
        {"no server", [](SettingsForm &f) { f.hostName = QStringLiteral("  "); }, 128},
        {"port text", [](SettingsForm &f) { f.serverPort = QStringLiteral("abc"); }, 130},
        {"port 0", [](SettingsForm &f) { f.serverPort = QStringLiteral("0"); }, 129},
        {"port -5", [](SettingsForm &f) { f.serverPort = QStringLiteral("-5"); }, 129},
        {"port 32768", [](SettingsForm &f) { f.serverPort = QStringLiteral("32768"); }, 129},
        {"port 32767", [](SettingsForm &f) { f.serverPort = QStringLiteral("32767"); }, 0},
        {"port 1", [](SettingsForm &f) { f.serverPort = QStringLiteral("1"); }, 0},
        {"no proxy ignores its port", [](SettingsForm &f) { f.proxyPort = QStringLiteral("x"); }, 0},
        {"proxy without address",
         [](SettingsForm &f) {
             f.proxyCategory = pcSocks5;
             f.proxyPort = QStringLiteral("1080");
         },
         131},
        {"proxy port text",
         [](SettingsForm &f) {
             f.proxyCategory = pcHTTP;
             f.proxyAddress = QStringLiteral("p");
             f.proxyPort = QStringLiteral("x");
         },
         133},
        {"proxy port 0",
         [](SettingsForm &f) {
             f.proxyCategory = pcSocks4;
             f.proxyAddress = QStringLiteral("p");
             f.proxyPort = QStringLiteral("0");
         },
         132},
        {"proxy port 40000",
         [](SettingsForm &f) {
             f.proxyCategory = pcSocks4A;
             f.proxyAddress = QStringLiteral("p");
             f.proxyPort = QStringLiteral("40000");
         },
         132},
        {"proxy ok",
         [](SettingsForm &f) {
             f.proxyCategory = pcSocks5;
             f.proxyAddress = QStringLiteral("p");
             f.proxyPort = QStringLiteral("1080");
         },
         0},
        {"interval text", [](SettingsForm &f) { f.autoConnectInterval = QStringLiteral("soon"); }, 135},
        {"interval 0", [](SettingsForm &f) { f.autoConnectInterval = QStringLiteral("0"); }, 134},
        {"no reconnect lets a bad interval pass",
         [](SettingsForm &f) {
             f.autoConnectInterval = QStringLiteral("soon");
             f.dontAutoConnect = true;
         },
         0},
        {"server first",
         [](SettingsForm &f) {
             // Host and port are both bad; getting 128 shows the host is checked first.
             f.hostName.clear();
             f.serverPort = QStringLiteral("x");
         },
         128},
    };
    for (const Case &c : cases) {
        SettingsForm form = goodForm();
        c.change(form);
        EXPECT_EQ(settingsdialog::checkSettingsForm(form), c.text) << c.what;
    }
}

TEST(SettingsDialogChecks, ProxyRule)
{
    // HTTP proxies default to port 808 and every other category, none included, to 1080. The proxy
    // fields are enabled for every category except pcNone.
    const std::pair<TProxyCategory, const char *> cases[] = {
        {pcNone, "1080"}, {pcSocks4, "1080"}, {pcSocks4A, "1080"}, {pcSocks5, "1080"}, {pcHTTP, "808"}};
    for (const auto &[category, port] : cases) {
        EXPECT_EQ(settingsdialog::proxyPortFor(category), QString::fromLatin1(port)) << category;
        EXPECT_EQ(settingsdialog::proxyFieldsEnabled(category), category != pcNone);
    }
}

TEST_F(SettingsDialogStore, FailedCheckWritesNothing)
{
    SessionConfig config;
    SettingsForm form = goodForm();
    // Port 0 fails the check, so neither the settings file nor the session config may change.
    form.serverPort = QStringLiteral("0");
    settingsdialog::saveSettingsForm(form, settings, config);
    EXPECT_TRUE(login("HostName").isEmpty());
    EXPECT_TRUE(login("MsgTime").isEmpty());
    EXPECT_TRUE(config.HostName.isEmpty());
}

TEST_F(SettingsDialogStore, ValuesAreWrittenAndReadBackExactly)
{
    SessionConfig config;
    // A nonzero starting interval makes it visible whether the save keeps it.
    config.AutoConnectInterval = 77;
    SettingsForm form = goodForm();
    form.proxyCategory = pcHTTP;
    form.proxyAddress = QStringLiteral(" 127.0.0.1 ");
    form.proxyPort = QStringLiteral("808");
    form.proxyUsername = QStringLiteral(" anna ");
    form.proxyPassword = QStringLiteral("secret");
    form.msgTime = 12;
    form.dontPlaySound = true;
    // -1 would fail the interval check, but reconnection is off, so the form passes and the
    // interval is left as it was.
    form.autoConnectInterval = QStringLiteral("-1");
    form.dontAutoConnect = true;
    settingsdialog::saveSettingsForm(form, settings, config);

    EXPECT_EQ(login("HostName"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(login("ServerPort"), QStringLiteral("12538"));
    // pcHTTP is stored as 4, the same number the settings window uses as the combo index.
    EXPECT_EQ(login("ProxyCategory"), QStringLiteral("4"));
    EXPECT_EQ(login("ProxyAddress"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(login("ProxyPort"), QStringLiteral("808"));
    EXPECT_EQ(login("ProxyUsername"), QStringLiteral("anna"));
    EXPECT_EQ(login("ProxyPassword"), QStringLiteral("secret"));
    // Only the sound's file name is stored, not its folder.
    EXPECT_EQ(login("MsgSound"), QStringLiteral("Type.wav"));
    EXPECT_EQ(login("MsgTime"), QStringLiteral("12"));
    EXPECT_EQ(login("DontPlaySound"), QStringLiteral("1"));
    EXPECT_EQ(login("DontAutoConnect"), QStringLiteral("1"));
    // The invalid interval passed only because reconnection is off: the old one stays.
    EXPECT_EQ(login("AutoConnectInterval"), QStringLiteral("77"));
    EXPECT_EQ(config.AutoConnectInterval, 77);
    // The session receives the trimmed host as HostIP and the proxy port as a number.
    EXPECT_EQ(config.HostIP, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(config.proxy.category, pcHTTP);
    EXPECT_EQ(config.proxy.port, 808);

    // And the dialog shows them again.
    const SettingsForm shown = settingsdialog::loadSettingsForm(settings, paths, false);
    EXPECT_EQ(shown.hostName, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(shown.proxyCategory, pcHTTP);
    EXPECT_EQ(shown.msgTime, 12);
    // On load the stored name is joined back onto a sound folder, so only the ending can be
    // compared.
    EXPECT_TRUE(shown.soundFile.endsWith(QStringLiteral("/Type.wav")));
    EXPECT_EQ(settings.MsgTime(), 12);
}

TEST_F(SettingsDialogStore, PortZeroShowsAsDefault)
{
    // A stored 0 loads as 12538, while a set port such as 4000 loads unchanged.
    settings.setServerPort(0);
    EXPECT_EQ(settingsdialog::loadSettingsForm(settings, paths, false).serverPort, QStringLiteral("12538"));
    settings.setServerPort(4000);
    EXPECT_EQ(settingsdialog::loadSettingsForm(settings, paths, true).serverPort, QStringLiteral("4000"));
}

TEST_F(SettingsDialogStore, ConnectionChangeDecidesTheNewLogin)
{
    SessionConfig config;
    // The saved good form is the baseline; each case changes one thing and asks whether the
    // connection changed.
    settingsdialog::saveSettingsForm(goodForm(), settings, config);
    struct Case {
        const char *what;
        std::function<void(SettingsForm &)> change;
        bool changed;
    };
    // Only host, port and an actual proxy choice count. Alert settings, and proxy fields while the
    // category is none, do not.
    const Case cases[] = {
        {"same", [](SettingsForm &) {}, false},
        {"alert time only",
         [](SettingsForm &f) {
             f.msgTime = 30;
             f.dontPlaySound = true;
         },
         false},
        {"host", [](SettingsForm &f) { f.hostName = QStringLiteral("localhost"); }, true},
        {"port", [](SettingsForm &f) { f.serverPort = QStringLiteral("12539"); }, true},
        {"proxy chosen",
         [](SettingsForm &f) {
             f.proxyCategory = pcSocks5;
             f.proxyAddress = QStringLiteral("127.0.0.1");
         },
         true},
        {"proxy fields without a proxy", [](SettingsForm &f) { f.proxyAddress = QStringLiteral("127.0.0.2"); }, false},
    };
    for (const Case &c : cases) {
        SettingsForm form = goodForm();
        c.change(form);
        EXPECT_EQ(settingsdialog::connectionChanged(form, config, settings), c.changed) << c.what;
    }
}

TEST(SettingsDialogSound, SettingHoldsTheFileName)
{
    // Folders are stripped, and a bare name comes back unchanged.
    EXPECT_EQ(settingsdialog::soundFileName(QStringLiteral("/home/a/Sound/ding.wav")), QStringLiteral("ding.wav"));
    EXPECT_EQ(settingsdialog::soundFileName(QStringLiteral("ding.wav")), QStringLiteral("ding.wav"));
}

} // namespace
