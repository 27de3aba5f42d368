/*
 * Drives the desktop alert popups through an Alerts object whose outside hooks (work area, plan
 * and board requests, message reader) are lambdas set by the fixture. Alerts stack upward from the
 * bottom right of a fixed 1024 by 738 work area by slot number, and each TMsgForm's motion is
 * advanced by calling ThreadFunc by hand instead of by a timer. Because closed alerts are freed by
 * deferred deletion, the tests flush DeferredDelete events before checking that a QPointer went
 * null or that the alert list shrank.
 */
#include "alerts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPointer>

using namespace shell;

namespace {
// Its bottom() is 737, so a y above 737 lies below the visible area.
const QRect kWorkArea(0, 0, 1024, 738);

// The connected flag decides what the plan and board hooks report, so a test can switch the client
// between logged in and logged out between clicks.
struct AlertsTest : testing::Test {
    Alerts alerts;
    QList<int> plansAsked;
    bool connected = true;
    int readerOpened = 0;

    void SetUp() override
    {
        alerts.workArea = [] { return kWorkArea; };
        // A plan is recorded only while connected, and the return value tells Alerts whether the
        // request could go out.
        alerts.requestPlan = [this](int id) {
            if (connected)
                plansAsked.append(id);
            return connected;
        };
        alerts.requestBoard = [this](int) { return connected; };
        alerts.openMessages = [this] { ++readerOpened; };
    }
    // Closes every alert still listed and flushes deferred deletions so no form from one test is
    // still alive in the next.
    void TearDown() override
    {
        for (TMsgForm *form : alerts.MsgFormList())
            form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Steps the form until its motion finishes, or until it is Shown, not auto-closing and no
    // longer moving, which is where a sticky alert settles; maxSteps keeps a broken motion from
    // looping for ever.
    static void runUntilStill(TMsgForm *form, int maxSteps = 10000)
    {
        for (int i = 0; i < maxSteps && form->motion()->phase() != AlertMotion::Finished; ++i) {
            const int before = form->y();
            const AlertMotion::Phase phase = form->motion()->phase();
            form->ThreadFunc();
            if (phase == AlertMotion::Shown && !form->AutoClose() && form->y() == before)
                return;
        }
    }
};
} // namespace

TEST_F(AlertsTest, SixAlertsTakeSlotsOneToFiveThenZero)
{
    const int h = kAlertSize.height();
    for (int i = 1; i <= 6; ++i) {
        TMsgForm *form = alerts.ShowAlert(QStringLiteral("t"), QStringLiteral("x"), false, 0);
        // The slot runs 1 to 5 for the first five alerts and wraps to 0 for the sixth, because 6 %
        // 6 is 0.
        const int slot = i % 6;
        EXPECT_EQ(alerts.msf(), slot);
        // With slot 0 the sixth alert's y is 738 + 10 = 748, which is below the work area's bottom
        // of 737.
        EXPECT_EQ(form->pos(), QPoint(1024 - 183 - 3, 738 + 10 - slot * h)) << i;
    }
    // The sixth starts below the work area and rises until it is fully visible.
    TMsgForm *last = alerts.MsgFormList().last();
    EXPECT_GT(last->y(), kWorkArea.bottom());
    runUntilStill(last);
    EXPECT_EQ(last->motion()->phase(), AlertMotion::Shown);
    // The rise moves kAlertStepPixels per step, so it may stop up to one step above the fully
    // shown height but no further.
    EXPECT_LE(last->y(), 738 - h);
    EXPECT_GT(last->y(), 738 - h - kAlertStepPixels);
    EXPECT_TRUE(last->isVisible());
}

// Each alert takes the user's font as it is when the alert comes.
TEST_F(AlertsTest, AlertsTakeTheCurrentFont)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"), 9);
    // The lambda captures the font by reference, so each ShowAlert reads its point size at that
    // moment: 9 for the first alert and 14 for the second.
    alerts.currentFont = [&font] { return font; };
    EXPECT_EQ(alerts.ShowAlert(QStringLiteral("t"), QStringLiteral("x"), false, 0)->font().pointSize(), 9);
    font.setPointSize(14);
    EXPECT_EQ(alerts.ShowAlert(QStringLiteral("t"), QStringLiteral("x"), false, 0)->font().pointSize(), 14);
}

// An item opened another way takes its alerts with it; the others stay.
TEST_F(AlertsTest, OpeningTheItemClosesItsAlerts)
{
    // The trailing arguments name a plan, a board and a message, in that order; each alert names
    // only one of them.
    QPointer<TMsgForm> plan = alerts.ShowAlert(QStringLiteral("t"), QStringLiteral("x"), false, 0, 0, 5);
    QPointer<TMsgForm> board = alerts.ShowAlert(QStringLiteral("t"), QStringLiteral("x"), false, 0, 0, 0, 7);
    QPointer<TMsgForm> message = alerts.ShowAlert(QStringLiteral("t"), QStringLiteral("x"), false, 0, 0, 0, 0, 1);
    // Closing happens through deleteLater, so posted deletions are flushed before each check.
    const auto open = [this](AlertTarget opened) {
        alerts.closeAlertsFor(opened);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // The first field of AlertTarget stays zero throughout; plan 6 matches none of the alerts, so
    // all three stay.
    open({0, 6, 0, 0});
    EXPECT_EQ(alerts.MsgFormList().size(), 3);
    open({0, 5, 0, 0});
    EXPECT_TRUE(plan.isNull());
    open({0, 0, 7, 0});
    EXPECT_TRUE(board.isNull());
    ASSERT_FALSE(message.isNull());
    open({0, 0, 0, 1});
    EXPECT_TRUE(message.isNull());
    EXPECT_TRUE(alerts.MsgFormList().isEmpty());
}

// A title longer than its two lines is shortened visibly; the whole title is the tooltip.
TEST_F(AlertsTest, ALongTitleEndsInAnEllipsis)
{
    const QString title = QStringLiteral("Message: You have new work! Check the pump parts list before Friday");
    TMsgForm *form = alerts.ShowAlert(title, QStringLiteral("x"), false, 0);
    QLabel *shown = nullptr;
    // The title label is found by its tooltip, which holds the whole title whatever the label
    // shows.
    for (QLabel *label : form->findChildren<QLabel *>()) {
        if (label->toolTip() == title)
            shown = label;
    }
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->text().endsWith(QChar(0x2026)));
    // The shown text minus its trailing ellipsis must be a prefix of the title, so the cut keeps
    // the start of the title.
    EXPECT_TRUE(title.startsWith(shown->text().chopped(1)));
    // Short titles stay whole, also on two lines in the board's CJK font, whose lines are far
    // taller than its pixel size.
    alerts.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
    for (const QString &whole : {QStringLiteral("Today"), QStringLiteral("Message: Pump parts")})
        EXPECT_EQ(alerts.ShowAlert(whole, QStringLiteral("x"), false, 0)->findChildren<QLabel *>().at(0)->text(), whole);
}

TEST_F(AlertsTest, AutoClosingAlertStaysMsgTimeThenSlidesOutAndCloses)
{
    alerts.setMsgTime(6);
    // setMsgTime(6) gives six seconds, which the test measures as steps spent in the Shown phase
    // times kAlertStepMs.
    QPointer<TMsgForm> form = alerts.ShowAlert(QStringLiteral("今天"), QStringLiteral("x"), true, 0);
    int steps = 0;
    int shownSteps = 0;
    // Deferred deletions are flushed on every step, so the QPointer turns null as soon as the
    // alert closes after sliding out; 2000 steps bound the loop.
    while (form && steps < 2000) {
        if (form->motion()->phase() == AlertMotion::Shown)
            ++shownSteps;
        form->ThreadFunc();
        ++steps;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(form.isNull()) << "closed after sliding out";
    EXPECT_EQ(shownSteps * kAlertStepMs, 6000);
    EXPECT_TRUE(alerts.MsgFormList().isEmpty());
    // After the only alert closes the slot counter falls back to 0.
    EXPECT_EQ(alerts.msf(), 0);
}

TEST_F(AlertsTest, ClicksOpenWhatTheAlertNames)
{
    QPointer<TMsgForm> plan = alerts.ShowAlert(QStringLiteral("p"), QStringLiteral("x"), false, 0, 0, 42);
    connected = false;
    // While logged out the plan hook returns false and records nothing, so the alert is neither
    // closed nor hidden.
    alerts.FormClick(plan);
    EXPECT_FALSE(plan.isNull()) << "a plan alert clicked while logged out stays open";
    EXPECT_TRUE(plan->isVisible());
    connected = true;
    // Once connected the plan id 42 reaches the hook, and the alert is then released through
    // deferred deletion.
    alerts.FormClick(plan);
    EXPECT_EQ(plansAsked, QList<int>{42});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(plan.isNull());

    connected = false;
    QPointer<TMsgForm> message = alerts.ShowAlert(QStringLiteral("m"), QStringLiteral("x"), false, 0, 0, 0, 0, 1);
    // A message alert opens the reader through openMessages even with connected false.
    alerts.FormClick(message);
    EXPECT_EQ(readerOpened, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(message.isNull()) << "a message alert sends nothing and always closes";
}

TEST(AlertMotionTest, SlotCounterIsLoweredForEachClosedAlert)
{
    // Three takes bring the counter to 3, one release lowers it to 2, and the next take returns 3
    // again.
    AlertSlots counter;
    for (int i = 0; i < 3; ++i)
        counter.take();
    counter.release();
    EXPECT_EQ(counter.current(), 2);
    EXPECT_EQ(counter.take(), 3) << "a new alert may land on a slot still taken";
}
