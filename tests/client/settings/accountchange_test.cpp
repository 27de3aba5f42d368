/*
 * Drives the name-and-password dialog against a live server: the fixture starts an OrgServer, logs
 * ann in, and each test builds a TChangeNameAndPasswordForm on that session. fill types the four
 * fields and BTOKClick submits. The form's wait object reports whether it still awaits the
 * server's confirmation, and tests pump events until it stops. Outcomes are checked in the
 * in-memory user, the session config, the stored settings, and finally by fresh logins with the
 * new or old password.
 */
#include "coreclient.h"
#include "dbcontext.h"
#include "orgserver.h"
#include "tchangenameandpasswordform.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QString>

namespace {

class AccountDialogServer : public testing::Test
{
protected:
    std::unique_ptr<OrgServer> server;
    CoreClient ann;

    void SetUp() override
    {
        QString why;
        server = OrgServer::start(&why);
        // A failed start leaves server null and why holds the reason; a fatal assertion in SetUp
        // skips the test body, so no test runs without a server.
        ASSERT_TRUE(server) << why.toStdString();
        ann.useServer(server->port(), QStringLiteral("ann"), OrgServer::password(QStringLiteral("ann")));
        ASSERT_TRUE(ann.loginAndWait());
    }

    // Passes ann's core and leaves the second field empty; the login dialog tests fill that field
    // with a font factory.
    DialogContext context() { return DialogContext{ann.core(), {}}; }

    // The confirmation always receives the new password, so these tests never reach the mismatch
    // check; that case lives in the checkAccountChange table.
    static void fill(TChangeNameAndPasswordForm &form, const QString &name, const QString &old, const QString &fresh)
    {
        form.nameEdit()->setText(name);
        form.oldPasswordEdit()->setText(old);
        form.newPasswordEdit()->setText(fresh);
        form.confirmationEdit()->setText(fresh);
    }

    // Returns the text of the first message box under owner, visible or not. It returns an empty
    // string when there is none, which lets tests poll until the dialog reports something.
    static QString messageOf(QWidget *owner)
    {
        auto *box = owner->findChild<QMessageBox *>();
        return box ? box->text() : QString();
    }
};

TEST_F(AccountDialogServer, ChangedPasswordWorksAtTheNextLogin)
{
    TChangeNameAndPasswordForm form(context());
    form.show();
    // The name field starts with the logged-in user's current name, and OK starts disabled on an
    // untouched form.
    EXPECT_EQ(form.nameEdit()->text(), ann->Me()->Name.text());
    EXPECT_FALSE(form.okButton()->isEnabled());
    fill(form, QStringLiteral("Ann Berg"), QStringLiteral("ann-pw"), QStringLiteral("新密码-2"));
    form.BTOKClick();
    // BTOKClick only sends the request and the answer arrives later, so events are pumped until
    // the wait ends by confirmation or by timeout.
    ASSERT_TRUE(processEventsUntil([&] { return !form.wait().isWaiting(); }));
    EXPECT_EQ(ann->Me()->Name.text(), QStringLiteral("Ann Berg"));
    EXPECT_EQ(ann->config().Password, QStringLiteral("新密码-2"));
    // Remembered passwords are remembered anew.
    EXPECT_EQ(ann->settings().Password(), QStringLiteral("新密码-2"));

    // A fresh client with the new password shows the server stored it. The old password must draw
    // an explicit loginRefused within 30 seconds, not merely fail to log in.
    CoreClient again;
    again.useServer(server->port(), QStringLiteral("ann"), QStringLiteral("新密码-2"));
    EXPECT_TRUE(again.loginAndWait());
    CoreClient stale;
    stale.useServer(server->port(), QStringLiteral("ann"), QStringLiteral("ann-pw"));
    QSignalSpy refused(&stale.core(), &ClientCore::loginRefused);
    stale->SendIdentity();
    EXPECT_TRUE(processEventsUntil([&] { return !refused.isEmpty(); }, 30000));
}

// The server cannot store the change (its database refuses the update), so no confirmation
// comes: the dialog gives up after its polls with text 145 and nothing is adopted. With the name
// unchanged (a password-only change) the name alone must not pass for a confirmation.
class RefusedAccountChange : public AccountDialogServer, public testing::WithParamInterface<bool>
{};

TEST_P(RefusedAccountChange, ShowsTheTimeoutAndKeepsNameAndPassword)
{
    // The trigger aborts every UPDATE on TUser, so the server stores neither name nor password and
    // never confirms the change.
    ASSERT_TRUE(server->server()
                    .runSql([](DbContext &db) {
                        db.exec(QStringLiteral("CREATE TRIGGER refuse_user_change BEFORE UPDATE ON TUser "
                                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
                    })
                    .ok);
    const QString before = ann->Me()->Name.text();
    TChangeNameAndPasswordForm form(context());
    form.show();
    // true keeps the current name so only the password differs; false also asks for the name
    // Never.
    const bool keepName = GetParam();
    fill(form, keepName ? before : QStringLiteral("Never"), QStringLiteral("ann-pw"), QStringLiteral("other-pw"));
    form.BTOKClick();
    // Checked right after the click: local checks passed and the dialog is waiting, so the later
    // message can only come from the timeout.
    ASSERT_TRUE(form.wait().isWaiting());
    ASSERT_TRUE(processEventsUntil([&] { return !messageOf(&form).isEmpty(); }, 30000));
    EXPECT_EQ(messageOf(&form), ann->text(145));
    // After the timeout OK is enabled again, so the user can retry.
    EXPECT_TRUE(form.okButton()->isEnabled());
    EXPECT_EQ(ann->Me()->Name.text(), before);
    EXPECT_EQ(ann->config().Password, QStringLiteral("ann-pw"));
    EXPECT_EQ(ann->settings().Password(), QStringLiteral("ann-pw"));

    // With the trigger dropped, the old password must still log in, which shows nothing was stored
    // by the failed attempt.
    ASSERT_TRUE(
        server->server().runSql([](DbContext &db) { db.exec(QStringLiteral("DROP TRIGGER refuse_user_change")); }).ok);
    CoreClient again;
    again.useServer(server->port(), QStringLiteral("ann"), QStringLiteral("ann-pw"));
    EXPECT_TRUE(again.loginAndWait());
}

INSTANTIATE_TEST_SUITE_P(NameAndPassword, RefusedAccountChange, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &info) {
                             // Gives the two instances the readable names PasswordOnly and NewName
                             // in test output.
                             return info.param ? std::string("PasswordOnly") : std::string("NewName");
                         });

// A wrong old password is caught locally: text 137 appears at once and no wait starts, so nothing
// is sent to the server.
TEST_F(AccountDialogServer, WrongOldPasswordSendsNothing)
{
    TChangeNameAndPasswordForm form(context());
    form.show();
    fill(form, QStringLiteral("Ann Berg"), QStringLiteral("guess"), QStringLiteral("x"));
    form.BTOKClick();
    EXPECT_EQ(messageOf(&form), ann->text(137));
    EXPECT_FALSE(form.wait().isWaiting());
}

} // namespace
