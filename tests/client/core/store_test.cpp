/*
 * Tests ClientStore as it turns server records into lists, models and signals. Branch and employee
 * downloads build the organisation tree and pick the user's own record; query answers are gathered
 * into result sets handed over at their last item. The file list and announcement board grow and
 * shrink by ID, presence text follows an employee's state, and incoming announcements and messages
 * raise an alert at most once per login. Small builders fill only the fields a test reads and
 * value-initialise the rest, and each test drives a store directly and watches its signals through
 * QSignalSpy.
 */
#include "boardheadlinemodel.h"
#include "clientstore.h"
#include "organisationmodel.h"
#include "texts.h"
#include "userpresence.h"
#include "wiredate.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Language base given to every store here and used to look up the expected texts.
constexpr int kChinese = texts::SimplifiedChinese;

// Builds one branch record: Current and Count place it within its download, and the name D<id>
// keeps names distinct.
TCBSendBranch branch(int current, int count, int id, int parent)
{
    TCBSendBranch record{};
    record.Current = current;
    record.Count = count;
    record.BranchData.ID = id;
    record.BranchData.ParentID = parent;
    record.BranchData.Name.set(QStringLiteral("D%1").arg(id));
    return record;
}

// Builds an employee in branch 1 whose display name is the login code in upper case and whose
// state is Online.
TCBSendEmployee employee(int current, int count, int id, const QString &code)
{
    TCBSendEmployee record{};
    record.Current = current;
    record.Count = count;
    record.EmployeeData.ID = id;
    record.EmployeeData.BranchID = 1;
    record.EmployeeData.LoginName.set(code);
    record.EmployeeData.Name.set(code.toUpper());
    record.EmployeeData.State.set(QStringLiteral("Online"));
    return record;
}

TEST(ClientStore, FindBranchsByIdListsTheTreeDepthFirstAndEndsOnLoops)
{
    ClientStore store(kChinese);
    store.ProcessCBSendBranch(branch(1, 4, 1, 0));
    store.ProcessCBSendBranch(branch(2, 4, 2, 1));
    store.ProcessCBSendBranch(branch(3, 4, 3, 1));
    store.ProcessCBSendBranch(branch(4, 4, 4, 2));
    QString visited;
    // Depth first in arrival order: 1, then its first child 2 and that one's child 4, then 3.
    EXPECT_EQ(store.FindBranchsByID(1, visited), u"1,2,4,3");

    ClientStore looped(kChinese);
    // 7 and 8 are each other's parents; the walk stops after both instead of going round, giving
    // "7,8".
    looped.ProcessCBSendBranch(branch(1, 2, 7, 8));
    looped.ProcessCBSendBranch(branch(2, 2, 8, 7));
    visited.clear();
    EXPECT_EQ(looped.FindBranchsByID(7, visited), u"7,8");
    // With no branch above them, both members of the loop are placed at top level, so the model
    // has two rows.
    looped.organisation().rebuild();
    EXPECT_EQ(looped.organisation().rowCount(), 2); // a loop sits at the top, nothing lost
}

TEST(ClientStore, OrganisationDownloadSetsMeAndASecondOneReplacesTheLists)
{
    ClientStore store(kChinese);
    // The login name decides which employee becomes Me: the one whose LoginName is ann.
    store.setLoginName(QStringLiteral("ann"));
    QSignalSpy loaded(&store, &ClientStore::organisationLoaded);
    // Two complete downloads; the second replaces the lists rather than appending, so counts stay
    // at 2 employees and 1 branch while organisationLoaded fires once per round.
    for (int round = 0; round < 2; ++round) {
        store.ProcessCBSendBranch(branch(1, 1, 1, 0));
        store.ProcessCBSendEmployee(employee(1, 2, 1, QStringLiteral("boss")));
        store.ProcessCBSendEmployee(employee(2, 2, 2, QStringLiteral("ann")));
    }
    EXPECT_EQ(loaded.count(), 2);
    EXPECT_EQ(store.Employees().size(), 2);
    EXPECT_EQ(store.Branchs().size(), 1);
    ASSERT_NE(store.Me(), nullptr);
    EXPECT_EQ(store.Me()->ID, 2);
    EXPECT_TRUE(store.Me()->IsMe);
    // Both employees carry BranchID 1, so department 1 has two child rows.
    EXPECT_EQ(store.organisation().rowCount(store.organisation().indexOfDepartment(1)), 2);
}

// Each answer becomes its own result set, handed over when Current reaches Count.
TEST(ClientStore, QueryBatchesBecomeOneResultSetAtTheLastItem)
{
    ClientStore store(kChinese);
    QSignalSpy plans(&store, &ClientStore::planResultsReady);
    QSignalSpy boards(&store, &ClientStore::boardResultsReady);
    QSignalSpy status(&store, &ClientStore::statusResultsReady);
    QSignalSpy gauge(&store, &ClientStore::gauge);
    // Two answers of three rows; the count rises only at i == 3, so it is 1 after the first answer
    // and 2 after the second.
    for (int answer = 0; answer < 2; ++answer) {
        for (int i = 1; i <= 3; ++i) {
            TCBSendQury plan{};
            plan.Current = i;
            plan.Count = 3;
            // Ids 1 to 3, then 11 to 13, so the second set begins with 11.
            plan.PlanData.CBPlan.id = 10 * answer + i;
            store.ProcessCBSendQuery(plan);
            EXPECT_EQ(plans.count(), answer + (i == 3 ? 1 : 0));
        }
    }
    ASSERT_EQ(plans.count(), 2);
    const auto first = plans.at(0).at(0).value<QSharedPointer<PlanResultSet>>();
    const auto second = plans.at(1).at(0).value<QSharedPointer<PlanResultSet>>();
    ASSERT_EQ(first->rows.size(), 3);
    EXPECT_EQ(second->rows.at(0).CBPlan.id, 11);
    EXPECT_EQ(first->rows.at(2).CBPlan.id, 3); // the first set is untouched by the second answer
    EXPECT_FALSE(gauge.last().at(2).toBool());

    TCBSendQuryBoard board{};
    // Current equal to Count at 1 makes a one-item answer complete at once.
    board.Current = board.Count = 1;
    store.ProcessCBQueryBoard(board);
    EXPECT_EQ(boards.count(), 1);
    TCBSendQuryStatus row{};
    row.Current = row.Count = 1;
    store.ProcessCBSendQuryStatus(row);
    ASSERT_EQ(status.count(), 1);
    EXPECT_FALSE(gauge.last().at(2).toBool()); // a one-row answer leaves the gauge hidden
}

// Builds a file item sized 100 × id, dated 2026-12-01 09:00, with both department and user names
// set so that Roles alone picks the owner column.
TCBSendFileList fileItem(int current, int count, int id, int roles)
{
    TCBSendFileList item{};
    item.Current = current;
    item.Count = count;
    item.CBFile.ID = id;
    item.CBFile.Roles = roles;
    item.CBFile.TrueFileName.set(QStringLiteral("f%1.txt").arg(id));
    item.CBFile.DeptNames.set(QStringLiteral("Sales"));
    item.CBFile.UserNames.set(QStringLiteral("Ann,Ben"));
    item.CBFile.FileSize = 100 * id;
    item.CBFile.TheDate = toWireDate(QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
    return item;
}

// The list numbers from 0; a 0 clears it; a deletion takes the row by ID, wherever it is.
TEST(ClientStore, FileListNumbersFromZeroAndDeletesById)
{
    ClientStore store(kChinese);
    FileListModel &files = store.fileList();
    // Roles 3, 2 and 1 show text 401, the DeptNames and the UserNames respectively in the owner
    // column.
    store.ProcessCBSendFileList(fileItem(0, 3, 7, 3));
    store.ProcessCBSendFileList(fileItem(1, 3, 8, 2));
    store.ProcessCBSendFileList(fileItem(2, 3, 9, 1));
    ASSERT_EQ(files.rowCount(), 3);
    EXPECT_EQ(files.cellText(0, FileListModel::DateColumn), u"2026-12-01");
    EXPECT_EQ(files.cellText(0, FileListModel::OwnerColumn), texts::text(kChinese, 401));
    EXPECT_EQ(files.cellText(1, FileListModel::OwnerColumn), u"Sales");
    EXPECT_EQ(files.cellText(2, FileListModel::OwnerColumn), u"Ann,Ben");
    EXPECT_EQ(files.rows().at(2).StateIndex, 9);

    TCBFile gone = fileItem(0, 1, 8, 2).CBFile;
    // Were the position used, StateIndex 0 would remove id 7; id 8 going shows the row is found by
    // ID.
    gone.StateIndex = 0; // a position would name the first row
    store.ProcessCBDelFile(gone);
    ASSERT_EQ(files.rowCount(), 2);
    EXPECT_EQ(files.rows().at(0).ID, 7);
    EXPECT_EQ(files.rows().at(1).ID, 9);

    // Current 0 starts the list afresh, so only id 5 remains.
    store.ProcessCBSendFileList(fileItem(0, 1, 5, 3));
    ASSERT_EQ(files.rowCount(), 1);
    EXPECT_EQ(files.rows().at(0).ID, 5);
}

TEST(ClientStore, UserPresenceImageAndTextFollowTheState)
{
    struct Case {
        QString state;
        int image;
        QString text;
    };
    // Stop, 显示为脱机 and Online show the name with the part of ToolTips before the first slash; other
    // states show the state itself in brackets. Each state maps to one of the images 6 to 9.
    const Case cases[] = {
        {QStringLiteral("Stop"), 6, QStringLiteral("王五(经理)")},
        {QStringLiteral("显示为脱机"), 6, QStringLiteral("王五(经理)")},
        {QStringLiteral("Online"), 7, QStringLiteral("王五(经理)")},
        {QStringLiteral("忙碌"), 9, QStringLiteral("王五(忙碌)")},
        {QStringLiteral("离开"), 8, QStringLiteral("王五(离开)")},
        {QStringLiteral("参加会议"), 9, QStringLiteral("王五(参加会议)")},
        {QStringLiteral("联机"), 8, QStringLiteral("王五(联机)")},
    };
    Employee user{};
    user.Name.set(QStringLiteral("王五"));
    user.ToolTips.set(QStringLiteral("经理/一级/全部"));
    for (const Case &c : cases) {
        user.State.set(c.state);
        const UserPresence presence = UpdateListViewStates(user, kChinese);
        EXPECT_EQ(presence.image, c.image) << c.state.toStdString();
        EXPECT_EQ(presence.text, c.text) << c.state.toStdString();
    }
    // Even with the name field full, the state is appended whole and not cut short.
    user.Name.set(QString(20, u'名')); // a full name field: name and "(" are 41 bytes
    user.State.set(QStringLiteral("马上回来"));
    EXPECT_EQ(UpdateListViewStates(user, kChinese).text, QString(20, u'名') + QStringLiteral("(马上回来)"));
}

TEST(ClientStore, HeadlinesPopUpOnlyWhenNewerThanTwoDays)
{
    ClientStore store(kChinese);
    // A fixed clock at 2026-12-13 12:00 makes the two-day limit exact.
    const QDateTime now(QDate(2026, 12, 13), QTime(12, 0));
    store.setClock([now] { return now; });
    QSignalSpy alerts(&store, &ClientStore::alert);
    const auto headline = [&](int id, const QDateTime &hint) {
        TCBBoardSub record{};
        record.id = id;
        record.Title.set(QStringLiteral("通知"));
        record.FromName.set(QStringLiteral("boss"));
        record.WhoName.set(QStringLiteral("行政"));
        record.HintDate = toWireDate(hint);
        store.ProcessCBBoardMSG(record);
    };
    // Exactly two days old gives no alert, while one day old and five days ahead both do; the
    // repeated id 2 neither alerts again nor adds a row, leaving 2 alerts and 3 rows.
    headline(1, now.addDays(-2));
    headline(2, now.addDays(-1));
    headline(3, now.addDays(5));
    headline(2, now.addDays(-1)); // passed on and listed at login both
    ASSERT_EQ(alerts.count(), 2);
    const AlertRequest first = alerts.at(0).at(0).value<AlertRequest>();
    EXPECT_EQ(first.title, texts::text(kChinese, 164));
    EXPECT_EQ(first.boardId, 2);
    // The alert text is the title, then in brackets the hint date, the 发布人 sender and the 责任人
    // person responsible.
    EXPECT_EQ(first.text, QStringLiteral("通知(2026-12-12发布人:boss责任人:行政)"));
    EXPECT_EQ(store.stBoard().rowCount(), 3);

    TCBBoardMSG gone{};
    gone.id = 2;
    store.ProcessDelBoardMsg(gone);
    // The second deletion of id 2 finds nothing, so only one row goes.
    store.ProcessDelBoardMsg(gone);
    EXPECT_EQ(store.stBoard().rowCount(), 2);

    // A reconnect of the same login lists the announcement again: no second alert.
    store.setLoginName(QStringLiteral("ann"));
    // Login ann sees id 4 once; after a logout with the same login it stays silent; after
    // switching to ben it alerts again, taking the count from 2 to 3, 3 and 4.
    headline(4, now.addDays(-1));
    store.logout();
    headline(4, now.addDays(-1));
    EXPECT_EQ(alerts.count(), 3);
    store.logout();
    store.setLoginName(QStringLiteral("ben"));
    headline(4, now.addDays(-1));
    EXPECT_EQ(alerts.count(), 4);
}

// Label and subject of a message alert are kept apart where the language spaces its words.
TEST(ClientStore, MessageAlertTitlesGetTheSeparatorOfTheirLanguage)
{
    const struct {
        int base;
        QString title;
        QString text;
    } cases[] = {
        {texts::English, QStringLiteral("Message: Pump parts"), QStringLiteral("2026-12-13 From: Ann")},
        {texts::SimplifiedChinese, QStringLiteral("消息Pump parts"), QStringLiteral("2026-12-13发布人:Ann")},
        {texts::TraditionalChinese, QStringLiteral("訊息Pump parts"), QStringLiteral("2026-12-13發佈人:Ann")},
        {texts::Japanese, QStringLiteral("メッセージPump parts"), QStringLiteral("2026-12-13 発行者:Ann")},
    };
    for (const auto &c : cases) {
        ClientStore store(c.base);
        QSignalSpy alerts(&store, &ClientStore::alert);
        TCBMsg message{};
        message.Title.set(QStringLiteral("Pump parts"));
        message.FromObj.set(QStringLiteral("Ann"));
        message.SendDateTime = toWireDate(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        store.ProcessCBMsg(message);
        ASSERT_EQ(alerts.count(), 1) << c.base;
        const AlertRequest alert = alerts.at(0).at(0).value<AlertRequest>();
        EXPECT_EQ(alert.title, c.title) << c.base;
        EXPECT_EQ(alert.text, c.text) << c.base;
    }
}

// A message is shown once; it is acknowledged only once it is in the history.
TEST(ClientStore, MessagesAreShownOnceAndAcknowledgedOnlyWhenSaved)
{
    ClientStore store(kChinese);
    store.setLoginName(QStringLiteral("ann"));
    bool historyWorks = false;
    int saved = 0;
    // The writer succeeds only while historyWorks is set; ++saved counts successful writes and is
    // nonzero, so it reads as true.
    store.setHistoryWriter([&](const TCBMsg &) { return historyWorks && ++saved; });
    QSignalSpy acks(&store, &ClientStore::acknowledge);
    QSignalSpy shown(&store, &ClientStore::messageReceived);
    TCBMsg message{};
    message.id = 41;
    message.Title.set(QStringLiteral("午饭"));
    // History fails: the message is shown but not acknowledged.
    store.ProcessCBMsg(message);
    EXPECT_EQ(acks.count(), 0);
    EXPECT_EQ(shown.count(), 1);
    historyWorks = true;
    // Now saved and acknowledged, but not shown a second time.
    store.ProcessCBMsg(message); // the server delivers it again
    EXPECT_EQ(acks.count(), 1);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(store.ReceivedBoardMsg().count(), 1);
    // Already in the history: acknowledged again while saved stays at 1.
    store.ProcessCBMsg(message); // crossed the acknowledgement: acknowledged again, not saved again
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(acks.count(), 2);

    // Logout keeps the received list for the same login; switching to ben empties it.
    store.logout();
    EXPECT_EQ(store.ReceivedBoardMsg().count(), 1); // same login after a reconnect
    store.setLoginName(QStringLiteral("ben"));
    EXPECT_EQ(store.ReceivedBoardMsg().count(), 0);
}

} // namespace
