/*
 * Exercises the login and settings dialogs on a ClientCore whose settings file and its data,
 * program and config folders all sit in a temporary directory, with no server involved. Tests set
 * fields or send keys and call the OK slots. They then read back what the dialog shows, including
 * message boxes among its children, and what was written to the Login section of the settings. The
 * login form's request to open the settings window is replaced by a recorder. The test later calls
 * the recorder's stored callback with false or true to play the user's answer.
 */
#include "clientcore.h"
#include "tloginform.h"
#include "tsystemsetform.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct DialogFixture : testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<ClientCore> core;

    void SetUp() override
    {
        // Redirects the XDG config lookup into the temporary folder before the core is built, so
        // the real user configuration is neither read nor written.
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        ClientCore::Options options;
        options.settingsPath = dir.filePath(QStringLiteral("Client.conf"));
        options.paths =
            ClientPaths::under(dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("program")));
        options.configFolder = dir.filePath(QStringLiteral("config"));
        options.localAddress = QStringLiteral("127.0.0.1");
        core = std::make_unique<ClientCore>(options);
    }

    DialogContext context()
    {
        return DialogContext{*core, [] { return QFont(QStringLiteral("Noto Sans CJK SC"), 9); }};
    }
    QString login(const char *name) const
    {
        return core->settings().RegRead(QString::fromLatin1(name), QStringLiteral("Login"));
    }

    // The text of the message box a dialog shows now; closes it.
    static QString takeMessage(QWidget *owner)
    {
        // findChildren can also return boxes that are already hidden, so only a visible one
        // counts. done(Ok) closes it so that a later call sees the next message rather than this
        // one.
        for (QMessageBox *box : owner->findChildren<QMessageBox *>()) {
            if (box->isVisible()) {
                const QString text = box->text();
                box->done(QMessageBox::Ok);
                return text;
            }
        }
        // With no visible box the result is empty, which tests use to assert that no message
        // appeared.
        return {};
    }
};

struct LoginDialog : DialogFixture {
    int settingsOpened = 0;
    QWidget *settingsFrom = nullptr;
    std::function<void(bool)> settingsDone;

    std::unique_ptr<TLoginForm> makeForm()
    {
        // A host and a nonzero port are stored so the server part of the login check passes,
        // unless a test clears the host.
        core->settings().setHostName(QStringLiteral("127.0.0.1"));
        core->settings().setServerPort(1);
        auto form = std::make_unique<TLoginForm>(
            context(),
            [this](QWidget *from, std::function<void(bool)> done) {
                ++settingsOpened;
                settingsFrom = from;
                settingsDone = std::move(done);
            },
            false);
        form->show();
        return form;
    }
};

TEST_F(LoginDialog, SavePasswordIsWrittenAtOnce)
{
    auto form = makeForm();
    EXPECT_TRUE(form->CBSavePass()->isChecked()); // ticked unless "0"
    // Each toggle is written to the settings at once, before any OK.
    form->CBSavePass()->setChecked(false);
    EXPECT_EQ(login("SavePass"), QStringLiteral("0"));
    form->CBSavePass()->setChecked(true);
    EXPECT_EQ(login("SavePass"), QStringLiteral("1"));
    form->CBSavePass()->setChecked(false);
    form->hide();
    // Showing the form again rereads the stored value, so the unchecked state survives.
    form->show();
    EXPECT_FALSE(form->CBSavePass()->isChecked());
}

TEST_F(LoginDialog, TwentyFirstPasswordCharacterIsRefusedWithTheWarning)
{
    auto form = makeForm();
    // Twenty characters fit without a warning. The twenty-first key press is dropped and shows
    // text 118.
    QTest::keyClicks(form->EDPassword(), QStringLiteral("12345678901234567890"));
    EXPECT_EQ(form->EDPassword()->text().size(), 20);
    EXPECT_TRUE(takeMessage(form.get()).isEmpty());
    QTest::keyClick(form->EDPassword(), Qt::Key_X);
    EXPECT_EQ(form->EDPassword()->text(), QStringLiteral("12345678901234567890"));
    EXPECT_EQ(takeMessage(form.get()), core->text(118));
}

TEST_F(LoginDialog, FocusStartsWhereTheUserTypesFirst)
{
    auto empty = makeForm();
    // With no stored user name, focus starts in the user field. Once a name is stored it is filled
    // in and focus moves to the password.
    EXPECT_EQ(empty->focusWidget(), empty->EDUserName());
    core->settings().setUserName(QStringLiteral("anna"));
    auto named = makeForm();
    EXPECT_EQ(named->EDUserName()->text(), QStringLiteral("anna"));
    EXPECT_EQ(named->focusWidget(), named->EDPassword());
}

TEST_F(LoginDialog, ChecksShowTheirTexts)
{
    auto form = makeForm();
    // An empty form gives text 112, and a user name without a password gives 114. A failed check
    // keeps the dialog open and stores nothing.
    form->BTOKClick();
    EXPECT_EQ(takeMessage(form.get()), core->text(112));
    form->EDUserName()->setText(QStringLiteral("anna"));
    form->BTOKClick();
    EXPECT_EQ(takeMessage(form.get()), core->text(114));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(login("UserName").isEmpty());
}

TEST_F(LoginDialog, NoServerOpensTheSettingsAndGoesOnOnlyAfterOk)
{
    auto form = makeForm();
    // Clearing the session config's host makes the check fail with 116 even though the settings
    // still hold a host.
    core->config().HostName.clear();
    form->EDUserName()->setText(QStringLiteral("anna"));
    form->EDPassword()->setText(QStringLiteral("pw"));
    form->BTOKClick();
    EXPECT_EQ(takeMessage(form.get()), core->text(116));
    ASSERT_EQ(settingsOpened, 1);
    EXPECT_EQ(settingsFrom, form.get()); // so the settings window stands over the dialog
    // Cancelling the settings keeps the dialog open and saves nothing. Accepting them once a host
    // is set finishes the login, closes the dialog and saves the user name.
    settingsDone(false);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(login("UserName").isEmpty());
    core->config().HostName = QStringLiteral("127.0.0.1");
    settingsDone(true);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(login("UserName"), QStringLiteral("anna"));
}

TEST_F(LoginDialog, LoginWritesTheRememberedPasswordCiphered)
{
    const struct {
        bool save;
        const char *savePass;
    } cases[] = {{true, "1"}, {false, "0"}};
    for (const auto &c : cases) {
        auto form = makeForm();
        form->EDUserName()->setText(QStringLiteral(" anna "));
        form->EDPassword()->setText(QStringLiteral("秘密pw"));
        form->CBSavePass()->setChecked(c.save);
        // Return in the password field submits like OK, and the stored user name is trimmed.
        QTest::keyClick(form->EDPassword(), Qt::Key_Return);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(login("UserName"), QStringLiteral("anna"));
        EXPECT_EQ(login("SavePass"), QString::fromLatin1(c.savePass));
        EXPECT_EQ(core->config().Password, QStringLiteral("秘密pw"));
        if (c.save) {
            // The stored value differs from the typed password yet reads back through
            // settings().Password(), so it is kept encoded. With saving off nothing is stored,
            // while the session still holds the password.
            EXPECT_NE(login("Password"), QStringLiteral("秘密pw"));
            EXPECT_EQ(core->settings().Password(), QStringLiteral("秘密pw"));
        } else {
            EXPECT_TRUE(login("Password").isEmpty());
        }
        // Logs out so the next round can log in again on the same core.
        core->ClientLogout();
    }
}

struct SettingsDialog : DialogFixture {};

TEST_F(SettingsDialog, ShowsStoredValuesAndAppliesTheProxyRule)
{
    core->settings().setHostName(QStringLiteral("127.0.0.1"));
    // A stored port of 0 is shown as 12538.
    core->settings().setServerPort(0);
    TSystemSetForm form(context());
    form.show();
    EXPECT_EQ(form.findChild<QLineEdit *>(QStringLiteral("EDServerPort"))->text(), QStringLiteral("12538"));
    auto *category = form.findChild<QComboBox *>(QStringLiteral("CBProxyCategory"));
    // Index 4 offers port 808, and indices 3 and 0 offer 1080. The change slot is called
    // explicitly after each index change, and the form's proxyCategory equals the combo index.
    const std::pair<int, const char *> choices[] = {{4, "808"}, {3, "1080"}, {0, "1080"}};
    for (const auto &[index, port] : choices) {
        category->setCurrentIndex(index);
        form.CBProxyCategoryChange();
        EXPECT_EQ(form.form().proxyPort, QString::fromLatin1(port));
        EXPECT_EQ(form.form().proxyCategory, index);
    }
    EXPECT_EQ(form.pages()->count(), 5);
}

TEST_F(SettingsDialog, OkRefusesABadPortAndSavesAGoodOne)
{
    core->settings().setHostName(QStringLiteral("127.0.0.1"));
    core->settings().setServerPort(4000);
    TSystemSetForm form(context());
    QList<int> times;
    QObject::connect(&form, &TSystemSetForm::msgTimeChanged, [&times](int s) { times.append(s); });
    form.show();
    auto *port = form.findChild<QLineEdit *>(QStringLiteral("EDServerPort"));
    // 32768 is refused with text 129; the stored port stays 4000 and the dialog stays open.
    port->setText(QStringLiteral("32768"));
    form.BitBtn1Click();
    EXPECT_EQ(takeMessage(&form), core->text(129));
    EXPECT_EQ(login("ServerPort"), QStringLiteral("4000"));
    EXPECT_TRUE(form.isVisible());

    // Stepping the alert-time spin box emits msgTimeChanged at once, before OK, here with 7.
    form.findChild<QSpinBox *>(QStringLiteral("UDMsgTime"))->stepUp();
    EXPECT_EQ(times, QList<int>{7});
    port->setText(QStringLiteral("32767"));
    // 32767 passes, so the dialog closes as accepted and writes the port to the settings and the
    // session config, along with the new alert time.
    form.BitBtn1Click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(login("ServerPort"), QStringLiteral("32767"));
    EXPECT_EQ(login("MsgTime"), QStringLiteral("7"));
    EXPECT_EQ(core->config().ServerPort, 32767);
}

} // namespace
