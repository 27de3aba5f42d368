/*
 * Drives the real plan editor window, TFPlan, against a running server with three logged-in
 * clients from PlanServer. A plan is filled in through the window's controls and sent by
 * BitBtn1Click. The tests then wait for the dialog to close accepted and for the server's replies
 * to land in the boards and infos lists. Later views go through planInfo, which asks the server
 * again, so each check reads stored state rather than the sending window. The three-recipient
 * exchange runs once per database engine because sendToThree is shared by two fixtures.
 */
#include "planserver.h"
#include "attachmentrow.h"
#include "planwindows.h"
#include "shellcontext.h"
#include "tfplan.h"
#include "windowopeners.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

class PlanEditorWindow : public PlanServer
{
protected:
    // boss gives ann a plan for today; its id as ann's board got it.
    int planForAnn(const QString &title)
    {
        // The recipient id is looked up by user code, so the helper does not depend on the order
        // of ids.
        TFPlan window(clients[Boss].core(), plans::newPlan(), QDate::currentDate());
        window.setRecipients({OrgServer::id(QStringLiteral("ann"))}, {QStringLiteral("Ann")});
        window.titleEdit()->setText(title);
        window.content()->setPlainText(QStringLiteral("写周报"));
        // Counting ann's board before sending lets the wait tell this plan apart from earlier
        // ones. The returned id is the last board entry, or 0 if nothing arrived, which callers
        // reject with ASSERT_GT.
        const qsizetype before = boards[Ann].size();
        window.BitBtn1Click();
        EXPECT_TRUE(closedWith(window));
        EXPECT_TRUE(processEventsUntil([&] { return boards[Ann].size() > before; }));
        return boards[Ann].isEmpty() ? 0 : boards[Ann].last().id;
    }

    // boss gives a plan to himself, ann and ben through the editor.
    void sendToThree();
};

// The same exchange over the other database engine.
class PlanEditorWindowOnPostgreSQL : public PlanEditorWindow
{
protected:
    // Only the engine changes; PlanServer::SetUp skips the fixture when this engine's server
    // cannot start.
    TestEngine engine() const override { return TestEngine::PostgreSQL; }
};

void PlanEditorWindow::sendToThree()
{
    TFPlan window(clients[Boss].core(), plans::newPlan(), QDate::currentDate());
    EXPECT_EQ(window.windowTitle(), clients[Boss]->text(10));
    // A fresh editor starts at Normal priority with the recipient picker enabled.
    EXPECT_EQ(window.priority()->currentIndex(), plans::Normal);
    EXPECT_TRUE(window.bselect()->isEnabled());
    // Ids 1 to 3 match the check below, where client index i receives ToID i + 1.
    window.setRecipients({1, 2, 3}, {QStringLiteral("Boss"), QStringLiteral("Ann"), QStringLiteral("Ben")});
    window.titleEdit()->setText(QStringLiteral("季度总结"));
    window.content()->setPlainText(QStringLiteral("写总结"));
    window.BitBtn1Click();
    // This is checked straight after the click returns, before the test processes any events.
    EXPECT_FALSE(window.okButton()->isEnabled()) << "no second send while the first goes out";
    ASSERT_TRUE(closedWith(window));

    // Every board must hold exactly one plan, so a duplicate delivery also fails this wait.
    ASSERT_TRUE(processEventsUntil(
        [&] { return boards[Boss].size() == 1 && boards[Ann].size() == 1 && boards[Ben].size() == 1; }));
    for (int i : {Boss, Ann, Ben}) {
        EXPECT_EQ(boards[i][0].Title.text(), QStringLiteral("季度总结"));
        EXPECT_EQ(boards[i][0].ToID, i + 1);
        EXPECT_EQ(boards[i][0].ToName.text(), codes[i]);
        EXPECT_EQ(boards[i][0].FromID, 1);
    }
    // Notices go to those who did not write the plan themselves.
    ASSERT_TRUE(
        processEventsUntil([&] { return !clients[Ann].received.isEmpty() && !clients[Ben].received.isEmpty(); }));
    // The server stores one row per recipient.
    EXPECT_EQ(server->countRows(QStringLiteral("SELECT COUNT(*) FROM TPlan")), 3);
}

TEST_F(PlanEditorWindow, ANewPlanReachesEveryRecipientsBoardAndNotice)
{
    sendToThree();
}

TEST_F(PlanEditorWindowOnPostgreSQL, ANewPlanReachesEveryRecipientsBoardAndNotice)
{
    sendToThree();
}

TEST_F(PlanEditorWindow, ProgressAndCommentReachTheOtherParty)
{
    const int id = planForAnn(QStringLiteral("周报"));
    ASSERT_GT(id, 0);

    // Ann opens the plan as its assignee: she may send and attach, but she may not delete or edit
    // the content.
    TFPlan annWindow(clients[Ann].core(), planInfo(Ann, id), {});
    EXPECT_FALSE(annWindow.okButton()->isHidden());
    EXPECT_FALSE(annWindow.attachment()->button()->isHidden());
    EXPECT_TRUE(annWindow.deleteButton()->isHidden());
    EXPECT_TRUE(annWindow.content()->isReadOnly());
    EXPECT_EQ(annWindow.content()->toPlainText(), QStringLiteral("写周报"));
    annWindow.doText()->setPlainText(QStringLiteral("写了一半"));
    annWindow.status()->setCurrentIndex(plans::InProgress);
    annWindow.BitBtn1Click();
    ASSERT_TRUE(closedWith(annWindow));

    // Boss reads the plan back from the server, which shows that ann's progress was stored and not
    // only shown.
    const TCBPlanAll seenByBoss = planInfo(Boss, id);
    EXPECT_EQ(seenByBoss.DoText.text(), QStringLiteral("写了一半"));
    EXPECT_EQ(seenByBoss.CBPlan.Status, plans::InProgress);
    ASSERT_TRUE(processEventsUntil([&] { return !clients[Boss].received.isEmpty(); })) << "progress notice";

    TFPlan bossWindow(clients[Boss].core(), seenByBoss, {});
    // As publisher, boss gets the delete button and a read-only progress field, and he answers
    // with a comment.
    EXPECT_FALSE(bossWindow.deleteButton()->isHidden());
    EXPECT_TRUE(bossWindow.doText()->isReadOnly());
    bossWindow.reText()->setPlainText(QStringLiteral("很好"));
    bossWindow.BitBtn1Click();
    ASSERT_TRUE(closedWith(bossWindow));

    EXPECT_EQ(planInfo(Ann, id).ReText.text(), QStringLiteral("很好"));
}

TEST_F(PlanEditorWindow, AnOpenEditorTakesTheOtherPartysChangeAndKeepsItsOwn)
{
    const int id = planForAnn(QStringLiteral("周报"));
    ASSERT_GT(id, 0);
    const TCBPlanAll openedBefore = planInfo(Boss, id);
    // Boss's editor stays open with an unsent comment while ann finishes the plan in another
    // window.
    TFPlan bossWindow(clients[Boss].core(), openedBefore, {});
    bossWindow.reText()->setPlainText(QStringLiteral("先别急")); // typed, not sent yet

    TFPlan annWindow(clients[Ann].core(), planInfo(Ann, id), {});
    annWindow.doText()->setPlainText(QStringLiteral("做完了"));
    annWindow.status()->setCurrentIndex(plans::Done);
    annWindow.BitBtn1Click();
    ASSERT_TRUE(closedWith(annWindow));

    // Nothing here reloads bossWindow directly; only the server's notice about ann's change can
    // bring its status to Done.
    ASSERT_TRUE(processEventsUntil([&] { return bossWindow.plan().CBPlan.Status == plans::Done; }))
        << "the progress notice reloads the open editor";
    EXPECT_EQ(bossWindow.status()->currentIndex(), plans::Done);
    EXPECT_EQ(bossWindow.doText()->toPlainText(), QStringLiteral("做完了"));
    // After the reload, the fresh status and progress show and the typed comment survives. Sending
    // is hidden because the plan is Done.
    EXPECT_EQ(bossWindow.reText()->toPlainText(), QStringLiteral("先别急"));
    EXPECT_TRUE(bossWindow.okButton()->isHidden());

    // A comment from the copy opened before does not set the plan back.
    TCBPlanAll stale = openedBefore;
    // Sends a RePlan built from the copy opened before ann's change. The stored status and
    // progress text must stay as ann left them.
    stale.ReText.set(QStringLiteral("先别急"));
    ASSERT_TRUE(clients[Boss]->sendRePlan(stale));
    const TCBPlanAll now = planInfo(Ann, id);
    EXPECT_EQ(now.CBPlan.Status, plans::Done);
    EXPECT_EQ(now.DoText.text(), QStringLiteral("做完了"));
}

TEST_F(PlanEditorWindow, APublisherDeletesWithoutAQuestion)
{
    const int id = planForAnn(QStringLiteral("作废"));
    ASSERT_GT(id, 0);
    // The spy sits on ann's core, so it proves the other party was told of the deletion.
    QSignalSpy deleted(&clients[Ann].core(), &ClientCore::planDeleted);
    TFPlan window(clients[Boss].core(), planInfo(Boss, id), {});
    // Pressing delete must close the dialog accepted, with no confirmation step in between.
    window.bsSkinSpeedButton4Click();
    ASSERT_TRUE(closedWith(window));
    ASSERT_TRUE(processEventsUntil([&] { return deleted.size() == 1; }));
    EXPECT_EQ(server->countRows(QStringLiteral("SELECT COUNT(*) FROM TPlan")), 0);

    // Asking for it again (an old alert) opens no empty editor.
    shell::WindowOpeners openers;
    // Registers the plan windows, so a reply about the deleted plan reaches them as it would in
    // the running client.
    shell::ShellContext context{openers, clients[Boss].core()};
    plansui::registerWindows(context);
    EXPECT_TRUE(plans::isGone(planInfo(Boss, id)));
    // The reply is marked gone, and after queued events run, no PlanShown window has opened for
    // it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(openers.openWindows(shell::Window::PlanShown).isEmpty());
}

TEST_F(PlanEditorWindow, ASendThatCannotGoOutKeepsTheWindow)
{
    struct Case {
        const char *name;
        bool disconnect;
        QVector<int> recipients;
        int told;
    };
    // The disconnect case must stay last: it logs boss out and nothing logs him back in, so any
    // later case would also run disconnected.
    const Case cases[] = {
        {"no recipient", false, {}, 171},
        {"recipient no longer known", false, {2, 99}, 551},
        {"disconnected", true, {2}, 158},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.disconnect) {
            clients[Boss]->ClientLogout();
            ASSERT_TRUE(clients[Boss].waitForState(SessionState::Idle));
        }
        TFPlan window(clients[Boss].core(), plans::newPlan(), QDate::currentDate());
        QSignalSpy told(&window, &TFPlan::told);
        window.show();
        // Each recipient id is paired with the name Ann, so the 551 case lists two entries before
        // the send.
        window.setRecipients(c.recipients, QStringList(c.recipients.size(), QStringLiteral("Ann")));
        window.titleEdit()->setText(QStringLiteral("周报"));
        window.BitBtn1Click();
        // Exactly one told signal must carry the case's message code, and the window must stay
        // open with the typed title.
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told[0][0].toInt(), c.told);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.titleEdit()->text(), QStringLiteral("周报"));
        // Only the case with an unknown id checks that this recipient was dropped from the list.
        if (c.told == 551) {
            EXPECT_EQ(window.toObj()->text(), QStringLiteral("Ann")) << "only the known recipient stays";
        }
    }
    // None of the failed sends stored a plan.
    EXPECT_EQ(server->countRows(QStringLiteral("SELECT COUNT(*) FROM TPlan")), 0);
}

TEST_F(PlanEditorWindow, TypingStartsWorkAndDoneHidesSending)
{
    const int id = planForAnn(QStringLiteral("周报"));
    TFPlan window(clients[Ann].core(), planInfo(Ann, id), {});
    window.show();
    window.content()->setFocus();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(window.content(), &key);
    EXPECT_EQ(window.status()->currentIndex(), plans::InProgress);

    // A local Done copy, never sent, is enough to check that sending and attaching are hidden and
    // that typing leaves the status alone.
    TCBPlanAll done = planInfo(Ann, id);
    done.CBPlan.Status = plans::Done;
    TFPlan finished(clients[Ann].core(), done, {});
    EXPECT_TRUE(finished.okButton()->isHidden());
    EXPECT_TRUE(finished.attachment()->button()->isHidden());
    QCoreApplication::sendEvent(finished.content(), &key);
    EXPECT_EQ(finished.status()->currentIndex(), plans::Done);
}

} // namespace
