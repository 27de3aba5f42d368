/*
 * Table tests for the pure checks behind the login and account dialogs, plus the object that waits
 * for an account change to show up. Each check returns 0 when the input passes, or the number of
 * the text to show for the first failing field. AccountChangeWait is given a getter for the
 * current name and started with the expected one. It is then driven by explicit poll calls instead
 * of a timer.
 */
#include "accountchecks.h"

#include <gtest/gtest.h>

namespace {

TEST(LoginDialogChecks, Table)
{
    struct Case {
        const char *user, *password, *host;
        int port, text;
    };
    // Whitespace-only counts as blank, so two spaces mean no user name. An empty host and a zero
    // port both give 116, and with everything empty the user name is reported first.
    const Case cases[] = {
        {"anna", "pw", "127.0.0.1", 12538, 0},  {"  ", "pw", "127.0.0.1", 12538, 112},
        {"anna", " ", "127.0.0.1", 12538, 114}, {"anna", "pw", "", 12538, 116},
        {"anna", "pw", "127.0.0.1", 0, 116},    {"", "", "", 0, 112},
    };
    for (const Case &c : cases)
        EXPECT_EQ(settingsdialog::checkLogin(QString::fromUtf8(c.user), QString::fromUtf8(c.password),
                                             QString::fromUtf8(c.host), c.port),
                  c.text)
            << c.user << c.password << c.host;
}

TEST(AccountDialogChecks, Table)
{
    struct Case {
        const char *name, *old, *fresh, *confirm;
        int text;
    };
    // The stored password is pw. A name-only change with all password fields empty passes. Once
    // any password field is filled, even just the confirmation, the old password must match.
    const Case cases[] = {
        {"王芳", "", "", "", 0},
        {" ", "", "", "", 102},
        {"王芳", "wrong", "new", "new", 137},
        {"王芳", "pw", "", "", 138},
        {"王芳", "pw", "new", "other", 139},
        {"王芳", "pw", "new", "new", 0},
        {"王芳", "", "", "new", 137},
    };
    for (const Case &c : cases)
        EXPECT_EQ(settingsdialog::checkAccountChange(QString::fromUtf8(c.name), QString::fromUtf8(c.old),
                                                     QString::fromUtf8(c.fresh), QString::fromUtf8(c.confirm),
                                                     QStringLiteral("pw")),
                  c.text)
            << c.name << c.old << c.fresh << c.confirm;
}

struct AccountDialogWait : testing::Test {
    QString current = QStringLiteral("old");
    // The getter captures the fixture, so a test changes the name the wait sees by assigning
    // current between polls.
    settingsdialog::AccountChangeWait wait{[this] { return current; }};
    int confirmed = 0, timedOut = 0;
    void SetUp() override
    {
        QObject::connect(&wait, &settingsdialog::AccountChangeWait::confirmed, [this] { ++confirmed; });
        QObject::connect(&wait, &settingsdialog::AccountChangeWait::timedOut, [this] { ++timedOut; });
        wait.start(QStringLiteral("new"));
    }
};

TEST_F(AccountDialogWait, ConfirmedWhenTheNameArrives)
{
    // The first poll still sees old and keeps waiting; the second sees new and emits confirmed
    // exactly once.
    wait.poll();
    current = QStringLiteral("new");
    wait.poll();
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(timedOut, 0);
    EXPECT_FALSE(wait.isWaiting());
}

TEST_F(AccountDialogWait, TimesOutAfterTwoHundredPolls)
{
    // kPolls - 1 polls leave it waiting. The kPolls-th poll without the expected name emits
    // timedOut once and ends the wait.
    for (int i = 0; i < settingsdialog::AccountChangeWait::kPolls - 1; ++i)
        wait.poll();
    EXPECT_EQ(timedOut, 0);
    EXPECT_TRUE(wait.isWaiting());
    wait.poll();
    EXPECT_EQ(timedOut, 1);
    EXPECT_FALSE(wait.isWaiting());
}

} // namespace
