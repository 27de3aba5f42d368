/*
 * Tests how client settings are stored and read: the defaults a first start writes, corrupt values
 * falling back to their own defaults, the remembered password enciphered under a key taken from
 * the settings, per-user Init values and the close flag. It also covers which set.ini chooses the
 * language and where picture and sound files are looked up. ClientSettingsTest gives each test a
 * settings file in a fresh temporary folder.
 */
#include "clientpaths.h"
#include "clientsettings.h"
#include "coreclient.h"
#include "descipher.h"
#include "language.h"
#include "serversearch.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// dir is declared before path and settings, so it exists when they are initialised; the file
// starts empty and is removed with the fixture.
class ClientSettingsTest : public testing::Test
{
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Vellum/Client.conf"));
    ClientSettings settings{path};

    // Writes a raw string under a section, "Login" unless given, not through a typed setter, so
    // tests can plant corrupt or foreign values.
    void store(const QString &name, const QString &value, const QString &key = QStringLiteral("Login"))
    {
        settings.RegWrite(name, value, key);
    }
};

// A first start writes the "(written)" values, asks for the login dialog and (no server set)
// starts the server search.
TEST(ClientSettingsStartUp, FirstStartWritesDefaultsAndAsksForLogin)
{
    CoreClient client;
    client->start(QDate(2026, 12, 13));
    ClientSettings &s = client->settings();
    const QString login = QStringLiteral("Login");
    // LoginState defaults to text 75 of the client's language; numbers are stored as their decimal
    // text.
    EXPECT_EQ(s.RegRead(QStringLiteral("LoginState"), login), client->text(75));
    EXPECT_EQ(s.RegRead(QStringLiteral("ServerPort"), login), u"0");
    EXPECT_EQ(s.RegRead(QStringLiteral("ProxyCategory"), login), u"0");
    EXPECT_EQ(s.RegRead(QStringLiteral("ProxyPort"), login), u"1080");
    EXPECT_EQ(s.RegRead(QStringLiteral("MsgSound"), login), u"Type.wav");
    EXPECT_EQ(s.RegRead(QStringLiteral("MsgTime"), login), u"6");
    EXPECT_EQ(s.RegRead(QStringLiteral("DontPlaySound"), login), u"0");
    EXPECT_EQ(s.RegRead(QStringLiteral("AutoConnectInterval"), login), u"180");
    EXPECT_EQ(s.RegRead(QStringLiteral("DontAutoConnect"), login), u"0");
    // ServerPort 0 means no server is set, which is why the search is running; loginDialogs counts
    // login dialog requests, exactly one here.
    EXPECT_EQ(client.loginDialogs, 1);
    EXPECT_TRUE(client->serverSearch().isSearching());
    // The settings file must be readable and writable by its owner only: no group or other
    // permission bit may be set.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(client.settingsPath()) & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(client.settingsPath()).testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

// One row of the corrupt-value table: the name and section to store under, the raw text, a reader
// returning the typed value as a QVariant, and the default it must give.
struct CorruptCase {
    const char *name;
    const char *key;
    const char *stored;
    std::function<QVariant(ClientSettings &)> read;
    QVariant expected;
};

// Each value is read on its own: a corrupt one takes its default and the others stay.
TEST_F(ClientSettingsTest, CorruptValuesTakeTheirDefaults)
{
    // Out-of-range cases sit beside non-numeric ones: "99999" exceeds a 16-bit port, "9" is no
    // proxy category, "0" and "-5" are refused for MsgTime and AutoConnectInterval, and an empty
    // Height reads as 296.
    const CorruptCase cases[] = {
        {"ServerPort", "Login", "abc", [](ClientSettings &s) { return QVariant(s.ServerPort()); }, 0},
        {"ServerPort", "Login", "99999", [](ClientSettings &s) { return QVariant(s.ServerPort()); }, 0},
        {"ProxyPort", "Login", "x1", [](ClientSettings &s) { return QVariant(s.ProxyPort()); }, 1080},
        {"ProxyCategory", "Login", "9", [](ClientSettings &s) { return QVariant(int(s.ProxyCategory())); },
         int(pcNone)},
        {"MsgTime", "Login", "0", [](ClientSettings &s) { return QVariant(s.MsgTime()); }, 6},
        {"MsgTime", "Login", "zz", [](ClientSettings &s) { return QVariant(s.MsgTime()); }, 6},
        {"AutoConnectInterval", "Login", "-5", [](ClientSettings &s) { return QVariant(s.AutoConnectInterval()); },
         180},
        {"Password", "Login", "zz12", [](ClientSettings &s) { return QVariant(s.Password()); }, QString()},
        {"AlphaBlendValue", "FormStore", "abc", [](ClientSettings &s) { return QVariant(s.AlphaBlendValue()); }, 100},
        {"Top", "FormStore", "x", [](ClientSettings &s) { return QVariant(s.Top()); }, 0},
        {"Height", "FormStore", "", [](ClientSettings &s) { return QVariant(s.Height()); }, 296},
    };
    // UserName is stored first and checked at the end, showing that a bad value beside it leaves
    // it intact.
    store(QStringLiteral("UserName"), QStringLiteral("boss"));
    for (const CorruptCase &c : cases) {
        // Every case writes into the same file, so later reads also show that earlier corrupt
        // values do not spill into other names.
        store(QString::fromLatin1(c.name), QString::fromLatin1(c.stored), QString::fromLatin1(c.key));
        EXPECT_EQ(c.read(settings), c.expected) << c.name << " = " << c.stored;
    }
    EXPECT_EQ(settings.UserName(), u"boss");
    // Reading the corrupt MsgTime wrote its default back: the raw value is now "6", not the "zz"
    // stored last.
    EXPECT_EQ(settings.RegRead(QStringLiteral("MsgTime"), QStringLiteral("Login")), u"6");
}

TEST_F(ClientSettingsTest, RememberedPasswordUsesTheKeySetting)
{
    // The non-Latin characters exercise the GBK encoding step that comes before enciphering.
    settings.setPassword(QStringLiteral("秘密pw"));
    const QString stored = settings.RegRead(QStringLiteral("Password"), QStringLiteral("Login"));
    // The stored form is the GBK bytes enciphered with DES under the default key, written as hex
    // text.
    EXPECT_EQ(stored.toLatin1(), des::EncryStrHex(gbk::encode(QStringLiteral("秘密pw")), des::DefaultDESKEY));
    EXPECT_EQ(settings.Password(), u"秘密pw");
    // A DESKEY value under Login replaces the key, so the same stored text no longer deciphers to
    // the password.
    store(QStringLiteral("DESKEY"), QStringLiteral("OtherKey"));
    EXPECT_NE(settings.Password(), u"秘密pw");
}

TEST_F(ClientSettingsTest, PerUserInitValuesAreEnsuredAndCloseIsNeverCreated)
{
    store(QStringLiteral("ViewStyle"), QStringLiteral("Group"), QStringLiteral("boss/Init"));
    // GetInit keeps a per-user value already present (ViewStyle stays "Group") and fills the
    // missing ones: HiddenState 0, AutoLeave 1, AutoBusy 1.
    settings.GetInit(QStringLiteral("boss"));
    EXPECT_EQ(settings.RegRead(QStringLiteral("ViewStyle"), QStringLiteral("boss/Init")), u"Group");
    EXPECT_EQ(settings.RegRead(QStringLiteral("HiddenState"), QStringLiteral("boss/Init")), u"0");
    EXPECT_EQ(settings.RegRead(QStringLiteral("AutoLeave"), QStringLiteral("boss/Init")), u"1");
    EXPECT_EQ(settings.RegRead(QStringLiteral("AutoBusy"), QStringLiteral("boss/Init")), u"1");

    // resetClose on an absent Quorvel key must not create it; once CLose is "1" the close ends the
    // program, and resetClose turns that off again.
    settings.resetClose();
    EXPECT_FALSE(settings.registry().keyExists(QStringLiteral("Quorvel")));
    store(QStringLiteral("CLose"), QStringLiteral("1"), QStringLiteral("Quorvel"));
    EXPECT_TRUE(settings.closeEndsProgram());
    settings.resetClose();
    EXPECT_FALSE(settings.closeEndsProgram());
}

// chooseLanguage reads LType under [Language] from set.ini, the user folder first, then the
// program folder, then the system language; a 0 in the user file counts as unset.
TEST(ClientSettingsLanguage, SetIniInTheUserFolderWinsOverTheProgramFolder)
{
    QTemporaryDir user, program;
    const auto write = [](const QTemporaryDir &dir, const char *value) {
        QFile file(dir.filePath(QStringLiteral("set.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[Language]\nLType=") + value + "\n");
    };
    // With neither file present the result is whatever getlanguageId() returns.
    EXPECT_EQ(settings::chooseLanguage(user.path(), program.path()), settings::getlanguageId());
    write(program, "30000");
    EXPECT_EQ(settings::chooseLanguage(user.path(), program.path()), 30000);
    write(user, "40000");
    EXPECT_EQ(settings::chooseLanguage(user.path(), program.path()), 40000);
    write(user, "0");
    EXPECT_EQ(settings::chooseLanguage(user.path(), program.path()), 30000);
}

// The background picture is the user's copy in the Pic folder; a file of that name elsewhere in
// the data folder is not it, and a folder in the setting never leads out of Pic.
TEST(ClientPathsPicture, TheUsersCopyLivesInThePicFolder)
{
    QTemporaryDir data;
    const ClientPaths paths = ClientPaths::under(data.path(), data.filePath(QStringLiteral("program")));
    ASSERT_TRUE(QDir().mkpath(paths.PicPath));
    // Two empty files: the user's copy in Pic and root.png placed directly in ApplicationPath,
    // outside Pic.
    for (const QString &file :
         {paths.PicPath + QStringLiteral("/mine.png"), paths.ApplicationPath + QStringLiteral("root.png")}) {
        QFile picture(file);
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    }
    const QString copy = QDir(paths.PicPath).filePath(QStringLiteral("mine.png"));
    // A relative folder that leads back into Pic still finds the copy; a name found only outside
    // Pic, a missing file and an empty setting all give an empty string.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("mine.png"), copy},
        {QStringLiteral("../Pic/mine.png"), copy},
        {QStringLiteral("root.png"), QString()},
        {QStringLiteral("missing.jpg"), QString()},
        {QString(), QString()},
    };
    for (const auto &[face, found] : cases)
        EXPECT_EQ(paths.pictureFile(face), found) << face.toStdString();
}

// The alert sound is found where the settings dialog finds it: the user's copy, then the sound
// beside the program; never relative to the working folder.
TEST(ClientPathsSound, TheUsersCopyThenTheShippedSound)
{
    QTemporaryDir data;
    // User and program folders are separate trees here, so each candidate location can be told
    // apart.
    const ClientPaths paths =
        ClientPaths::under(data.filePath(QStringLiteral("user")), data.filePath(QStringLiteral("program")));
    ASSERT_TRUE(QDir().mkpath(paths.SoundPath));
    ASSERT_TRUE(QDir().mkpath(paths.ResPath + QStringLiteral("Sound")));
    const QString mine = paths.SoundPath + QStringLiteral("/mine.wav");
    const QString shipped = paths.ResPath + QStringLiteral("Sound/Type.wav");
    for (const QString &file : {mine, shipped}) {
        QFile sound(file);
        ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
    }
    // Only the file name counts: the user's SoundPath copy first, then ResPath Sound; a name found
    // in neither still gives its SoundPath path, not an empty string.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("mine.wav"), mine},
        {QStringLiteral("/old/folder/mine.wav"), mine}, // an old full path: only its name counts
        {QStringLiteral("Type.wav"), shipped},
        {QStringLiteral("gone.wav"), paths.SoundPath + QStringLiteral("/gone.wav")},
    };
    for (const auto &[setting, found] : cases)
        EXPECT_EQ(paths.soundFile(setting), found) << setting.toStdString();
}

} // namespace
