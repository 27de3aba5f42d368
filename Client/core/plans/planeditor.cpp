/*
 * Builds and reads the plan records the editor works with. newPlan gives a zero-filled record
 * marked new by id -1; FormShow and commandFor look at that record and the viewer's id to decide
 * which controls are usable and which command a send uses. On OK, fillPlan copies the controls'
 * draft into a copy of the record. recipientRecords then turns that one filled record into one
 * record per addressee, so it is called after fillPlan.
 */
#include "planeditor.h"

#include "gbk.h"
#include "lunar.h"
#include "sendmessage.h"
#include "wiredate.h"

#include <QDateTime>

#include <cstring>

namespace plans {

namespace {

template <int N>
void setWhole(WireString<N> &field, const QString &text)
{
    // The text is cut to fit the field's N bytes before it is stored.
    field.set(messages::fitBytes(text, N));
}

} // namespace

TCBPlanAll newPlan()
{
    TCBPlanAll plan;
    // Zeroing the whole struct leaves every unset text byte and all padding at zero.
    std::memset(&plan, 0, sizeof plan);
    plan.CBPlan.id = kNewPlanId;
    plan.CBPlan.priority = Normal;
    return plan;
}

PlanRights FormShow(const TCBPlanAll &plan, int meId)
{
    const TCBPlan &p = plan.CBPlan;
    PlanRights rights;
    // A new plan gets every control except Delete; a later branch can still change editDoText and
    // send.
    if (isNew(plan)) {
        rights.chooseRecipients = rights.chooseWhen = true;
        rights.send = rights.attach = true;
        rights.editContent = rights.editReText = true;
    }
    rights.editDoText = true;
    const bool publisher = meId == p.FromID;
    const bool assignee = meId == p.ToID;
    // Example: plan from user 5 to user 8. Viewer 5 may edit content and opinion and send, but not
    // the feedback, and may delete. Viewer 8 may send, attach and edit the feedback, but not
    // delete. On a plan from 5 to 5, only the assignee branch runs.
    if (publisher && !assignee) {
        rights.editReText = rights.editContent = true;
        rights.editDoText = false;
        rights.send = true;
    }
    if (assignee) {
        rights.send = rights.attach = true;
        rights.editDoText = true;
    }
    if (p.Status == Done)
        rights.send = rights.attach = false;
    rights.remove = publisher && !isNew(plan);
    return rights;
}

PlanCommand commandFor(const TCBPlanAll &plan, int meId)
{
    if (isNew(plan))
        return PlanCommand::SendPlan;
    const TCBPlan &p = plan.CBPlan;
    // A self-assigned plan (FromID equals ToID) is updated, not commented on.
    return meId == p.FromID && p.FromID != p.ToID ? PlanCommand::RePlan : PlanCommand::UpdatePlan;
}

int TheCell(const QDate &day)
{
    // Example: with a first-day offset of 3, the 10th of the month lands in cell 3 + 10 - 1 = 12.
    return lunar::GetMonthFirstDay(day) + day.day() - 1;
}

TCBPlanAll fillPlan(const TCBPlanAll &plan, const PlanDraft &draft, const Employee &me)
{
    TCBPlanAll record = plan;
    TCBPlan &p = record.CBPlan;
    setWhole(record.ReText, draft.reText);
    setWhole(record.DoText, draft.doText);
    // ReLength is read back from the field after the cut, so it counts only the bytes kept.
    record.ReLength = record.ReText.size();
    // Only hour, minute and second are kept; milliseconds are dropped.
    const QTime time(draft.time.hour(), draft.time.minute(), draft.time.second());
    p.BeginDate = toWireDate(QDateTime(draft.day, time));
    p.TheYear = draft.day.year();
    setWhole(p.Title, draft.title);
    p.Status = draft.status;
    p.priority = draft.priority;
    p.TheMonth = draft.day.month();
    p.TheDay = draft.day.day();
    p.TheCell = TheCell(draft.day);
    p.FromID = me.ID;
    setWhole(p.FromName, me.LoginName.text().trimmed());
    // Content is cut to kContentBytes and encoded; setLongText sets both Content and Length.
    setLongText(record.Content, record.Length, gbk::encode(messages::fitBytes(draft.content, kContentBytes)));
    setWhole(record.TrueFileName, draft.trueFileName);
    setWhole(record.FileName, draft.fileName);
    // The copy keeps the plan's id and ToID; only the type code tells a new plan (0) from an edit
    // (-2).
    p.TypeID = isNew(plan) ? 0 : -2;
    return record;
}

QVector<TCBPlanAll> recipientRecords(const TCBPlanAll &filled, const QVector<int> &recipients,
                                     const LoginNameLookup &loginName, QVector<int> *skipped)
{
    QVector<TCBPlanAll> records;
    const bool existing = !isNew(filled);
    // An existing plan ignores the chosen recipients and goes only to its ToID. A new plan takes
    // at most the first kMaxRecipients ids; duplicates are not removed, so they yield duplicate
    // records.
    const QVector<int> ids = existing ? QVector<int>{filled.CBPlan.ToID} : recipients.mid(0, kMaxRecipients);
    for (int id : ids) {
        QString name = loginName(id).trimmed();
        if (name.isEmpty() && existing)
            name = filled.CBPlan.ToName.wholeText();
        // Example: recipients {3, 4} where 4 has no login name gives one record for 3, and 4 is
        // added to skipped.
        if (name.isEmpty()) {
            if (skipped)
                skipped->append(id);
            continue;
        }
        TCBPlanAll record = filled;
        record.CBPlan.ToID = id;
        setWhole(record.CBPlan.ToName, name);
        records.append(record);
    }
    return records;
}

} // namespace plans
