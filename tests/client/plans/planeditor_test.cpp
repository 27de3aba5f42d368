/*
 * Checks the plan editor's logic without a server: which controls and which send command a viewer
 * gets from FormShow and commandFor, how fillPlan turns a PlanDraft into a wire record, how
 * recipientRecords fans that record out to recipients, and how a reload merges the user's edits
 * onto a fresh copy. The helpers build plans in memory: newPlan for a fresh one, and existing for
 * plan 42 with chosen parties and status. Each test calls the functions under test directly and
 * compares fields, so the tests share no state.
 */
#include "planeditor.h"
#include "planreload.h"

#include "gbk.h"
#include "wiredate.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cstring>

using namespace plans;

namespace {

// Employee ids for the parties: existing puts kPublisher in FromID and kAssignee in ToID, and
// kOther matches neither.
constexpr int kPublisher = 1;
constexpr int kAssignee = 2;
constexpr int kOther = 3;

// Builds a stored plan with id 42 and ToName "ann". Tests below rely on both values, for example
// fillPlan keeping id 42 and recipientRecords keeping this ToName.
TCBPlanAll existing(int fromId, int toId, int status = ToDo)
{
    TCBPlanAll plan = newPlan();
    plan.CBPlan.id = 42;
    plan.CBPlan.FromID = fromId;
    plan.CBPlan.ToID = toId;
    plan.CBPlan.Status = status;
    plan.CBPlan.ToName.set(QStringLiteral("ann"));
    return plan;
}

Employee me(int id, const char *login)
{
    Employee e;
    // Zeroes the whole record first, so every field the test does not set has a known value before
    // ID and LoginName are written.
    std::memset(&e, 0, sizeof e);
    e.ID = id;
    e.LoginName.set(QString::fromUtf8(login));
    return e;
}

// Arguments follow PlanRights' field order, so each table row below reads left to right from
// chooseRecipients to remove.
PlanRights rights(bool chooseRecipients, bool chooseWhen, bool send, bool attach, bool editContent, bool editDoText,
                  bool editReText, bool remove)
{
    return {chooseRecipients, chooseWhen, send, attach, editContent, editDoText, editReText, remove};
}

} // namespace

TEST(PlanEditorRights, FollowTheViewerAndThePlan)
{
    struct Case {
        const char *name;
        TCBPlanAll plan;
        int viewer;
        PlanRights expected;
        PlanCommand command;
    };
    // A new plan allows everything but remove and goes out by SendPlan. For plan 42, remove
    // follows being the publisher, and the publisher alone uses RePlan while every other viewer
    // uses UpdatePlan. editDoText is set in every row where editReText is not. A Done status
    // clears send and attach in every row.
    const Case cases[] = {
        {"author of a new plan", newPlan(), kPublisher, rights(true, true, true, true, true, true, true, false),
         PlanCommand::SendPlan},
        {"assignee", existing(kPublisher, kAssignee), kAssignee,
         rights(false, false, true, true, false, true, false, false), PlanCommand::UpdatePlan},
        {"publisher", existing(kPublisher, kAssignee), kPublisher,
         rights(false, false, true, false, true, false, true, true), PlanCommand::RePlan},
        {"both", existing(kPublisher, kPublisher), kPublisher,
         rights(false, false, true, true, false, true, false, true), PlanCommand::UpdatePlan},
        {"neither", existing(kPublisher, kAssignee), kOther,
         rights(false, false, false, false, false, true, false, false), PlanCommand::UpdatePlan},
        {"assignee, done", existing(kPublisher, kAssignee, Done), kAssignee,
         rights(false, false, false, false, false, true, false, false), PlanCommand::UpdatePlan},
        {"publisher, done", existing(kPublisher, kAssignee, Done), kPublisher,
         rights(false, false, false, false, true, false, true, true), PlanCommand::RePlan},
        {"both, done", existing(kPublisher, kPublisher, Done), kPublisher,
         rights(false, false, false, false, false, true, false, true), PlanCommand::UpdatePlan},
    };
    for (const Case &c : cases) {
        // SCOPED_TRACE labels any failure with the case name, since all rows run through the same
        // assertions.
        SCOPED_TRACE(c.name);
        const PlanRights got = FormShow(c.plan, c.viewer);
        EXPECT_EQ(got.chooseRecipients, c.expected.chooseRecipients);
        EXPECT_EQ(got.chooseWhen, c.expected.chooseWhen);
        EXPECT_EQ(got.send, c.expected.send);
        EXPECT_EQ(got.attach, c.expected.attach);
        EXPECT_EQ(got.editContent, c.expected.editContent);
        EXPECT_EQ(got.editDoText, c.expected.editDoText);
        EXPECT_EQ(got.editReText, c.expected.editReText);
        EXPECT_EQ(got.remove, c.expected.remove);
        EXPECT_EQ(commandFor(c.plan, c.viewer), c.command);
    }
}

TEST(PlanEditorRecord, TheCellIsTheDaysPlaceInASundayFirstGrid)
{
    // 1 August 2010 is a Sunday and takes cell 1, so cells count from 1 in Sunday-first rows. 1
    // September 2010 is a Wednesday and takes cell 4; 30 September is 29 days later, so 4 + 29 =
    // 33.
    EXPECT_EQ(TheCell(QDate(2010, 9, 1)), 4);
    EXPECT_EQ(TheCell(QDate(2010, 9, 30)), 33);
    EXPECT_EQ(TheCell(QDate(2010, 8, 1)), 1); // a Sunday
}

TEST(PlanEditorRecord, FillsEveryFieldInTheSendersName)
{
    PlanDraft draft;
    draft.day = QDate(2010, 9, 30);
    // The milliseconds are dropped: BeginDate is expected to read back as 14:30:05.
    draft.time = QTime(14, 30, 5, 678);
    draft.title = QStringLiteral("周报");
    draft.status = InProgress;
    draft.priority = VeryUrgent;
    draft.content = QStringLiteral("写周报");
    draft.doText = QStringLiteral("开始了");
    draft.reText = QStringLiteral("好");
    draft.trueFileName = QStringLiteral("report.doc");
    draft.fileName = QStringLiteral("20100925143005123p");

    // Both branches must give the same fields except id and TypeID. A new plan keeps id -1 and
    // TypeID 0, while plan 42 keeps its id and gets TypeID -2.
    for (const bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "new" : "existing");
        const TCBPlanAll base = fresh ? newPlan() : existing(kPublisher, kAssignee);
        // The sender is kAssignee even for plan 42, whose FromID is kPublisher, so FromID and
        // FromName must come from the sender. The trailing space in the login checks that FromName
        // is trimmed.
        const TCBPlanAll record = fillPlan(base, draft, me(kAssignee, "ann "));
        const TCBPlan &p = record.CBPlan;
        EXPECT_EQ(p.id, fresh ? -1 : 42);
        EXPECT_EQ(p.TypeID, fresh ? 0 : -2);
        EXPECT_EQ(fromWireDate(p.BeginDate), QDateTime(QDate(2010, 9, 30), QTime(14, 30, 5)));
        EXPECT_EQ(p.TheYear, 2010);
        EXPECT_EQ(p.TheMonth, 9);
        EXPECT_EQ(p.TheDay, 30);
        EXPECT_EQ(p.TheCell, 33);
        EXPECT_EQ(p.Status, InProgress);
        EXPECT_EQ(p.priority, VeryUrgent);
        EXPECT_EQ(p.FromID, kAssignee);
        EXPECT_EQ(p.FromName.text(), QStringLiteral("ann"));
        EXPECT_EQ(p.Title.text(), QStringLiteral("周报"));
        EXPECT_EQ(longText(record.Content, record.Length), QStringLiteral("写周报"));
        // Three Han characters take two GBK bytes each, so Length is 6. ReLength for the
        // one-character reply is 2 by the same count.
        EXPECT_EQ(record.Length, 6) << "GBK bytes, not characters";
        EXPECT_EQ(record.DoText.text(), QStringLiteral("开始了"));
        EXPECT_EQ(record.ReText.text(), QStringLiteral("好"));
        EXPECT_EQ(record.ReLength, 2);
        EXPECT_EQ(record.TrueFileName.text(), QStringLiteral("report.doc"));
        EXPECT_EQ(record.FileName.text(), QStringLiteral("20100925143005123p"));
    }
}

TEST(PlanEditorRecord, LongTextsAreCutOnWholeCharacters)
{
    struct Case {
        QString content;
        int length;
    };
    // The cases trace a limit of 1047 bytes. All-Han content stops at 1046 because byte 1047 would
    // split a character. One leading ASCII byte plus 523 Han characters fills exactly 1047. 1048
    // ASCII bytes are cut to 1047.
    const QString han(600, QChar(0x4E2D)); // 1200 GBK bytes
    const Case cases[] = {
        {han, 1046},
        {QStringLiteral("a") + han, 1047},
        {QString(1047, u'x'), 1047},
        {QString(1048, u'x'), 1047},
    };
    PlanDraft draft;
    draft.day = QDate(2010, 9, 1);
    // Sixty Han characters make 120 GBK bytes, for a title whose reported size must be 100 in
    // every case.
    draft.title = QString(60, QChar(0x9898));
    for (const Case &c : cases) {
        draft.content = c.content;
        const TCBPlanAll record = fillPlan(newPlan(), draft, me(1, "boss"));
        EXPECT_EQ(record.Length, c.length);
        // The byte just past the kept text must be a terminator, and the kept text must be a
        // prefix of the input.
        EXPECT_EQ(record.Content[c.length], '\0');
        EXPECT_TRUE(c.content.startsWith(longText(record.Content, record.Length)));
        EXPECT_EQ(record.CBPlan.Title.size(), 100);
    }
}

TEST(PlanEditorRecord, OneRecordPerKnownRecipient)
{
    // Recipient 9 has no name and must be skipped. The other names carry spaces that must be
    // trimmed from ToName.
    const auto names = [](int id) { return id == 9 ? QString() : QStringLiteral(" user%1 ").arg(id); };
    PlanDraft draft;
    draft.day = QDate(2010, 9, 1);
    const TCBPlanAll filled = fillPlan(newPlan(), draft, me(1, "boss"));

    QVector<int> skipped;
    const QVector<TCBPlanAll> records = recipientRecords(filled, {2, 9, 3, 4}, names, &skipped);
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(skipped, QVector<int>{9});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i].CBPlan.ToID, QVector<int>({2, 3, 4})[i]);
        EXPECT_EQ(records[i].CBPlan.ToName.text(), QStringLiteral("user%1").arg(records[i].CBPlan.ToID));
        // BeginDate is compared byte by byte, so each copy must carry the filled date exactly and
        // not just an equal value.
        EXPECT_EQ(std::memcmp(&records[i].CBPlan.BeginDate, &filled.CBPlan.BeginDate, sizeof(double)), 0);
    }

    // An existing plan goes to its assignee only, under its own name when that user is gone.
    TCBPlanAll plan = existing(1, 9);
    // The list {2, 3} is ignored here: plan 42 still goes only to ToID 9. Because names(9) is
    // empty, the plan's own ToName is kept instead of the record being skipped.
    const QVector<TCBPlanAll> update = recipientRecords(fillPlan(plan, draft, me(1, "boss")), {2, 3}, names);
    ASSERT_EQ(update.size(), 1);
    EXPECT_EQ(update[0].CBPlan.ToID, 9);
    EXPECT_EQ(update[0].CBPlan.ToName.text(), QStringLiteral("ann"));
}

TEST(PlanEditorRecord, TypingStartsAPlanStillToDo)
{
    EXPECT_EQ(statusAfterKey(ToDo), InProgress);
    EXPECT_EQ(statusAfterKey(InProgress), InProgress);
    EXPECT_EQ(statusAfterKey(Done), Done);
}

TEST(PlanReload, TheUsersEditsGoOntoTheFreshCopy)
{
    TCBPlanAll before = existing(kPublisher, kAssignee);
    before.CBPlan.Title.set(QStringLiteral("周报"));
    before.DoText.set(QStringLiteral("开始"));
    // fresh is the plan as reloaded after the other party changed the status, the DoText and both
    // file names.
    TCBPlanAll fresh = before;
    fresh.CBPlan.Status = Done;
    fresh.DoText.set(QStringLiteral("做完了"));
    fresh.FileName.set(QStringLiteral("20261213100000000p"));
    fresh.TrueFileName.set(QStringLiteral("report.doc"));

    const PlanDraft shown = draftOf(before);
    PlanDraft edited = shown;
    edited.reText = QStringLiteral("先别急");
    edited.title = QStringLiteral("周报（改）");
    // This is a three-way merge. Fields the user left as shown take the fresh value, and fields
    // the user edited keep the edit. Here status, doText and both file names come from fresh,
    // while reText and title come from the user.
    const PlanDraft merged = mergeDraft(shown, edited, draftOf(fresh));
    EXPECT_EQ(merged.status, Done);
    EXPECT_EQ(merged.doText, QStringLiteral("做完了"));
    EXPECT_EQ(merged.fileName, QStringLiteral("20261213100000000p"));
    EXPECT_EQ(merged.trueFileName, QStringLiteral("report.doc"));
    EXPECT_EQ(merged.reText, QStringLiteral("先别急"));
    EXPECT_EQ(merged.title, QStringLiteral("周报（改）"));

    // A field both changed keeps the user's value.
    edited.status = InProgress;
    // With status changed on both sides, the user's InProgress wins over fresh's Done.
    EXPECT_EQ(mergeDraft(shown, edited, draftOf(fresh)).status, InProgress);
}

TEST(PlanReload, OnlyANoticeAboutThePlanCounts)
{
    TCBMsg notice{};
    notice.Planid = 42;
    EXPECT_TRUE(isNoticeFor(notice, 42));
    EXPECT_FALSE(isNoticeFor(notice, 43));
    notice.Planid = 0;
    // A Planid of 0 never matches, even when the check asks about plan 0.
    EXPECT_FALSE(isNoticeFor(notice, 0));
}
