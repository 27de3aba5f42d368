/*
 * Drives the server's windows against a running SQLite server with English texts. It covers the
 * main window's interval setting and its write to server.ini, and the running and stopped states.
 * It also covers the administration window's menus following the selection, the branch and
 * employee dialogs' OK rules, and administration actions. Message boxes and dialogs go to
 * callbacks that record "caption|message" or fill the dialog, so cases compare against texts::text
 * numbers. Each case gets its own server from the fixture.
 */
#include "branchform.h"
#include "branchtree.h"
#include "employeeform.h"
#include "fdept.h"
#include "mainform.h"

#include "testserver.h"

#include "connectiontest.h"
#include "passwords.h"
#include "serverdatabase.h"
#include "texts.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// Every expected text is looked up in the English base.
constexpr int kBase = texts::English;

QString text(int n)
{
    return texts::text(kBase, n);
}

// A running server on SQLite with two departments, one user, a job, a level and a group.
class ServerWindows : public ::testing::Test
{
protected:
    // Seeds department 1 with 2 below it, job 1, level 1 and send right 1 after emptying their
    // tables. It also adds user 1, "ann", in department 2 with the password "secret". The server
    // starts only after seeding.
    void SetUp() override
    {
        TestServer::Options options;
        options.languageBase = kBase;
        QString reason;
        server = TestServer::create(options, &reason);
        ASSERT_TRUE(server) << reason.toStdString();
        ASSERT_TRUE(server->database().prepareSchema());
        ASSERT_TRUE(server->runSql([](DbContext &db) {
            db.exec(QStringLiteral(
                "INSERT INTO TDept (DeptID,PID,DeptName,OrderNumber,isDel) VALUES (1,0,'Head office',1,0)"));
            db.exec(
                QStringLiteral("INSERT INTO TDept (DeptID,PID,DeptName,OrderNumber,isDel) VALUES (2,1,'Works',2,0)"));
            db.exec(QStringLiteral("INSERT INTO TJob (JOBID,JOBName) VALUES (1,'Manager')"));
            db.exec(QStringLiteral("DELETE FROM TLevel"));
            db.exec(QStringLiteral("DELETE FROM TSend"));
            db.exec(QStringLiteral("INSERT INTO TLevel (LevelID,LevelName) VALUES (1,'All')"));
            db.exec(QStringLiteral("INSERT INTO TSend (SendID,SendName) VALUES (1,'Everybody')"));
            db.exec(
                QStringLiteral(
                    "INSERT INTO TUser (UserID,DeptID,UserName,UserCode,Psw,JobID,LevelID,SendID,BoardID,IsDel,ThePosition) "
                    "VALUES (1,2,'Ann','ann',?,1,1,1,1,0,1)"),
                {passwords::hash(QStringLiteral("secret"))});
        }));
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
    }

    std::unique_ptr<TestServer> server;
};

TEST_F(ServerWindows, IntervalIsCheckedAndWrittenKeepingTheRestOfServerIni)
{
    // The file gets a known content with a comment line and a second section. The case can then
    // check that refusals leave it byte for byte unchanged and that an accepted value changes only
    // the Interval line.
    const QString iniPath = TServerConfig::iniPath(server->config().folder);
    const QByteArray original =
        QByteArrayLiteral("; kept as it is\r\n[AutoConnect]\r\nInterval=1\r\n[ServerInfo]\r\nServerPort=1\r\n");
    QFile ini(iniPath);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(original);
    ini.close();

    TMainForm form(server->control(), kBase);
    QStringList shown;
    form.setMessageSink([&](const QString &caption, const QString &message) { shown << caption + u'|' + message; });
    const struct {
        const char *input;
        int refusal;
    } refusals[] = {{"", 325}, {"   ", 325}, {"abc", 327}, {"1x", 327}, {"0", 326}, {"-5", 326}};
    for (const auto &c : refusals) {
        shown.clear();
        form.EDConnectInterval->setText(QString::fromLatin1(c.input));
        form.BTOKClick();
        // Exactly one message per click, so the list holds a single entry.
        EXPECT_EQ(shown, QStringList{text(113) + u'|' + text(c.refusal)}) << c.input;
    }
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), original);
    ini.close();

    shown.clear();
    // Spaces around the number are accepted. 5 becomes 300000 ms, 5 × 60000, and enables the
    // connection test.
    form.EDConnectInterval->setText(QStringLiteral(" 5 "));
    form.BTOKClick();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(server->control().connectionTest().intervalMs(), 300000);
    EXPECT_TRUE(server->control().connectionTest().isEnabled());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Only the Interval value changes; the CRLF line endings, the comment and the other section
    // stay.
    EXPECT_EQ(ini.readAll(), QByteArray(original).replace("Interval=1", "Interval=5"));
    ini.close();

    // Cancel puts the interval in force back into the field.
    form.EDConnectInterval->setText(QStringLiteral("9"));
    // Cancel restores the interval in force, 5, rather than keeping the typed 9.
    form.Button1Click();
    EXPECT_EQ(form.EDConnectInterval->text(), QStringLiteral("5"));
}

TEST_F(ServerWindows, MainWindowFollowsRunningAndStopped)
{
    TMainForm form(server->control(), kBase);
    // The interval field takes at most three characters.
    EXPECT_EQ(form.EDConnectInterval->maxLength(), 3);
    const auto usersTabVisible = [&] {
        return form.PageControl1->isTabVisible(form.PageControl1->indexOf(form.TSUsersManager));
    };
    EXPECT_TRUE(usersTabVisible());
    EXPECT_FALSE(form.PageControl1->isTabVisible(form.PageControl1->indexOf(form.TSAbout)));
    EXPECT_FALSE(form.SBStart->isEnabled());
    EXPECT_TRUE(form.SBStop->isEnabled());
    // The counts come from the seeded data: two departments and one user.
    EXPECT_EQ(form.LblBranchCount->text(), QStringLiteral("2"));
    EXPECT_EQ(form.LblEmployeeCount->text(), QStringLiteral("1"));
    EXPECT_EQ(form.LblPort->text(), QString::number(server->port()));
    EXPECT_EQ(form.LblProt->text(), QStringLiteral("UDP/TCP"));

    form.SBStopClick();
    EXPECT_FALSE(usersTabVisible());
    EXPECT_TRUE(form.SBStart->isEnabled());
    EXPECT_FALSE(form.SBStop->isEnabled());
    EXPECT_EQ(form.LblState->text(), text(324));
    // Stopping resets the employee count to 0. The title is text 249 followed by the state text in
    // parentheses.
    EXPECT_EQ(form.LblEmployeeCount->text(), QStringLiteral("0"));
    EXPECT_EQ(form.windowTitle(), text(249) + u'(' + text(324) + u')');

    form.SBStartClick();
    EXPECT_TRUE(usersTabVisible());
    EXPECT_EQ(form.windowTitle(), text(249) + u'(' + text(318) + u')');

    // The administration button reloads everything: the server stops and starts again.
    bool opened = false;
    // The administration button calls the injected callback instead of opening a window, and the
    // server is running again afterwards.
    form.setAdministration([&] { opened = true; });
    form.Button2Click();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(server->control().isRunning());
}

TEST_F(ServerWindows, AdministrationMenusFollowTheSelection)
{
    TFDept window(server->control(), kBase);
    // The tree has Head office at the top with Works as its only child.
    EXPECT_EQ(window.TVBranchs->topLevelItemCount(), 1);
    EXPECT_EQ(window.TVBranchs->topLevelItem(0)->childCount(), 1);

    // With no current department only a new branch is allowed, and no employee action is.
    window.TVBranchs->setCurrentItem(nullptr);
    window.updateBranchMenu();
    EXPECT_TRUE(window.NNewBranch->isEnabled());
    EXPECT_FALSE(window.NNewEmployee->isEnabled());
    EXPECT_FALSE(window.NDelBranch->isEnabled());
    EXPECT_FALSE(window.NEditBranch->isEnabled());
    window.updateEmployeeMenu();
    EXPECT_FALSE(window.NNewEmployee2->isEnabled());

    // Department 2 holds ann, so its user list has one row.
    window.selectBranch(2);
    window.updateBranchMenu();
    EXPECT_TRUE(window.NNewEmployee->isEnabled());
    EXPECT_TRUE(window.NDelBranch->isEnabled());
    EXPECT_TRUE(window.NEditBranch->isEnabled());
    window.updateEmployeeMenu();
    EXPECT_TRUE(window.NNewEmployee2->isEnabled());
    EXPECT_FALSE(window.NDelEmployee->isEnabled());
    ASSERT_EQ(window.LVUsers->topLevelItemCount(), 1);
    EXPECT_EQ(window.LVUsers->topLevelItem(0)->text(0), QStringLiteral("ann"));
    window.LVUsers->topLevelItem(0)->setSelected(true);
    window.updateEmployeeMenu();
    EXPECT_TRUE(window.NDelEmployee->isEnabled());
    EXPECT_TRUE(window.NEditEmployee->isEnabled());

    // On the job sheet, delete stays off until a job row is selected.
    window.PageControl1->setCurrentWidget(window.TSJobs);
    window.updateJobOrLevelMenu();
    EXPECT_FALSE(window.NDelJobOrLevel->isEnabled());
    ASSERT_EQ(window.LVJobs->topLevelItemCount(), 1);
    window.LVJobs->topLevelItem(0)->setSelected(true);
    window.updateJobOrLevelMenu();
    EXPECT_TRUE(window.NDelJobOrLevel->isEnabled());
    EXPECT_TRUE(window.NEditJobOrLevel->isEnabled());
    // The level sheet has its own selection.
    window.PageControl1->setCurrentWidget(window.TSLevels);
    window.updateJobOrLevelMenu();
    EXPECT_FALSE(window.NEditJobOrLevel->isEnabled());
}

TEST_F(ServerWindows, DialogsAllowOkOnlyWhenComplete)
{
    TBranchForm branch(kBase, text(349), QString());
    // Names are limited to 60 characters, and OK stays off while the name is empty or blank.
    EXPECT_EQ(branch.EDBranchName->maxLength(), 60);
    EXPECT_FALSE(branch.BTOK->isEnabled());
    branch.EDBranchName->setText(QStringLiteral("   "));
    EXPECT_FALSE(branch.BTOK->isEnabled());
    QTest::keyClicks(branch.EDBranchName, QStringLiteral("O'Neil"));
    // Leading spaces are kept, so a name with text after them enables OK.
    EXPECT_EQ(branch.EDBranchName->text(), QStringLiteral("   ONeil")); // the apostrophe has no effect
    EXPECT_TRUE(branch.BTOK->isEnabled());

    // One entry each for job, level and send right.
    TEmployeeForm::Lists lists{
        {{1, QStringLiteral("Manager")}}, {{1, QStringLiteral("All")}}, {{1, QStringLiteral("Everybody")}}};
    const struct {
        const char *what;
        const char *login, *name, *password, *confirm;
        bool chooseLists;
        bool ok;
    } cases[] = {
        {"complete", "bob", "Bob", "pw", "pw", true, true},
        {"both passwords empty", "bob", "Bob", "", "", true, true},
        {"passwords differ", "bob", "Bob", "pw", "px", true, false},
        {"no login name", " ", "Bob", "", "", true, false},
        {"no display name", "bob", "", "", "", true, false},
        {"lists not chosen", "bob", "Bob", "", "", false, false},
    };
    for (const auto &c : cases) {
        TEmployeeForm form(kBase, text(351), lists, false);
        form.EDLoginName->setText(QString::fromLatin1(c.login));
        form.EDTrueName->setText(QString::fromLatin1(c.name));
        form.EDPassword->setText(QString::fromLatin1(c.password));
        form.EDConfirmPassword->setText(QString::fromLatin1(c.confirm));
        if (c.chooseLists) {
            for (QComboBox *box : {form.CBJob, form.CBLevel, form.cbSend})
                box->setCurrentIndex(0);
        }
        EXPECT_EQ(form.BTOK->isEnabled(), c.ok) << c.what;
        EXPECT_EQ(form.user().boardId, -1) << c.what; // the announcement right starts unchosen
    }

    TEmployeeForm form(kBase, text(351), lists, false);
    form.show();
    form.activateWindow();
    // The form must be the active window for the focus change below to take effect.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.EDLoginName->setFocus();
    QTest::keyClicks(form.EDLoginName, QStringLiteral("carl'"));
    // The login name keeps its text without the apostrophe and is copied into the empty display
    // name.
    form.EDTrueName->setFocus(); // leaving the login name copies it
    QApplication::processEvents();
    EXPECT_EQ(form.EDLoginName->text(), QStringLiteral("carl"));
    EXPECT_EQ(form.EDTrueName->text(), QStringLiteral("carl"));
}

TEST_F(ServerWindows, AdministrationActsThroughItsDialogs)
{
    TFDept window(server->control(), kBase);
    QStringList shown;
    TFDept::Prompts prompts;
    QString branchName;
    // The branch dialog gets branchName. The employee dialog gets carl/Carl and the first entry of
    // each list, and is accepted only if its OK button is enabled. Any other dialog is accepted.
    prompts.run = [&](QDialog &dialog) {
        if (auto *form = qobject_cast<TBranchForm *>(&dialog))
            form->EDBranchName->setText(branchName);
        if (auto *form = qobject_cast<TEmployeeForm *>(&dialog)) {
            form->EDLoginName->setText(QStringLiteral("carl"));
            form->EDTrueName->setText(QStringLiteral("Carl"));
            for (QComboBox *box : {form->CBJob, form->CBLevel, form->cbSend})
                box->setCurrentIndex(0);
            return form->BTOK->isEnabled();
        }
        return true;
    };
    prompts.confirm = [](const QString &, const QString &) { return true; };
    prompts.inform = [&](const QString &caption, const QString &message) { shown << caption + u'|' + message; };
    // Every text prompt answers "Clerk", which names the new job below.
    prompts.input = [](const QString &, const QString &, const QString &) { return QStringLiteral("Clerk"); };
    window.setPrompts(prompts);

    window.selectBranch(1);
    branchName = QStringLiteral("Sales");
    // The new branch goes under the selected Head office and becomes current, bringing the
    // departments to three.
    window.NNewBranchClick();
    EXPECT_EQ(window.TVBranchs->currentItem()->text(0), QStringLiteral("Sales"));
    EXPECT_EQ(window.TVBranchs->currentItem()->parent()->text(0), QStringLiteral("Head office"));
    EXPECT_EQ(server->context().departments().size(), 3);

    // Renaming to the own name is refused, with the text saying so.
    branchName = QStringLiteral("Sales");
    window.NEditBranchClick();
    // The refusal shows caption 113 with "Sales" followed by text 352.
    EXPECT_EQ(shown, QStringList{text(113) + QStringLiteral("|Sales") + text(352)});

    window.PageControl1->setCurrentWidget(window.TSJobs);
    window.NNewJobOrLevelClick();
    EXPECT_EQ(window.LVJobs->topLevelItemCount(), 2);

    // A new account: hashed empty password, no announcement right chosen, job and level shown.
    window.PageControl1->setCurrentWidget(window.TSStruct);
    window.selectBranch(1);
    window.NNewEmployeeClick();
    ASSERT_EQ(window.LVUsers->topLevelItemCount(), 1);
    // The third column shows job and level as "Manager/All".
    EXPECT_EQ(window.LVUsers->topLevelItem(0)->text(2), QStringLiteral("Manager/All"));
    // An ASSERT inside the operation returns only from the lambda; the outer ASSERT checks that
    // the operation itself succeeded.
    ASSERT_TRUE(server->runSql([](DbContext &db) {
        QSqlQuery row = db.exec(QStringLiteral("SELECT Psw,BoardID,DeptID FROM TUser WHERE UserCode='carl'"));
        ASSERT_TRUE(row.next());
        // An empty password is still stored as a hash that verifies against the empty string.
        // BoardID is -1, and the department is 1.
        EXPECT_TRUE(passwords::verify(QString(), row.value(0).toString()).ok);
        EXPECT_EQ(row.value(1).toInt(), -1);
        EXPECT_EQ(row.value(2).toInt(), 1);
    }));

    // Drops: a user onto a department moves him; a department never goes below itself.
    window.PageControl1->setCurrentWidget(window.TSStruct);
    window.selectBranch(2);
    window.LVUsers->topLevelItem(0)->setSelected(true);
    // Moves ann, user 1, from Works to Head office, which empties the Works list.
    window.moveEmployeeTo(window.TVBranchs->topLevelItem(0));
    EXPECT_EQ(server->context().users().byId(1)->BranchID, 1);
    EXPECT_EQ(window.LVUsers->topLevelItemCount(), 0);
    window.selectBranch(1);
    // Head office now lists both ann and carl.
    ASSERT_EQ(window.LVUsers->topLevelItemCount(), 2);
    // Each column click flips the order; the first sorts ascending.
    const auto firstCode = [&] { return window.LVUsers->topLevelItem(0)->text(0); };
    // Emitting the header signal stands in for a click. The first click puts ann first, and the
    // second reverses the order.
    emit window.LVUsers->header()->sectionClicked(0);
    EXPECT_EQ(firstCode(), QStringLiteral("ann"));
    emit window.LVUsers->header()->sectionClicked(0);
    EXPECT_EQ(firstCode(), QStringLiteral("carl"));
    shown.clear();
    window.selectBranch(1);
    // Moving Head office under its own child Works is refused with text 655.
    window.moveBranchTo(window.TVBranchs->topLevelItem(0)->child(0));
    EXPECT_EQ(shown, QStringList{text(113) + u'|' + text(655)});

    window.selectBranch(1);
    for (int i = 0; i < window.LVUsers->topLevelItemCount(); ++i)
        window.LVUsers->topLevelItem(i)->setSelected(window.LVUsers->topLevelItem(i)->text(0) == QStringLiteral("ann"));
    window.NDelEmployeeClick();
    EXPECT_EQ(window.LVUsers->topLevelItemCount(), 1);
    EXPECT_FALSE(server->context().users().byId(1));
}

} // namespace
