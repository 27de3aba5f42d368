/*
 * Reconciles an open editor with a fresh copy of its plan. draftOf reads a record into the values
 * the controls show; it is applied both to the copy the user was shown and to the fresh copy.
 * mergeDraft then starts from the fresh draft and puts back every field where the controls differ
 * from what was shown.
 */
#include "planreload.h"

#include "wiredate.h"

#include <QDateTime>

namespace plans {

namespace {

template <typename T>
void keepEdit(T PlanDraft::*field, const PlanDraft &shown, const PlanDraft &edited, PlanDraft &merged)
{
    // Comparing with shown rather than fresh means an untouched field follows the other party.
    // Example: shown title A, fresh C: if edited is B the result is B, and if edited is A the
    // result is C.
    if (edited.*field != shown.*field)
        merged.*field = edited.*field;
}

} // namespace

PlanDraft draftOf(const TCBPlanAll &plan)
{
    const TCBPlan &p = plan.CBPlan;
    // One wire date supplies both the day and the time controls.
    const QDateTime when = fromWireDate(p.BeginDate);
    PlanDraft d;
    d.day = when.date();
    d.time = when.time();
    d.title = p.Title.wholeText();
    d.status = p.Status;
    d.priority = p.priority;
    d.content = longText(plan.Content, plan.Length);
    d.doText = plan.DoText.wholeText();
    d.reText = plan.ReText.wholeText();
    d.trueFileName = plan.TrueFileName.wholeText();
    d.fileName = plan.FileName.wholeText();
    return d;
}

PlanDraft mergeDraft(const PlanDraft &shown, const PlanDraft &edited, const PlanDraft &fresh)
{
    PlanDraft merged = fresh;
    keepEdit(&PlanDraft::day, shown, edited, merged);
    keepEdit(&PlanDraft::time, shown, edited, merged);
    keepEdit(&PlanDraft::title, shown, edited, merged);
    keepEdit(&PlanDraft::status, shown, edited, merged);
    keepEdit(&PlanDraft::priority, shown, edited, merged);
    keepEdit(&PlanDraft::content, shown, edited, merged);
    keepEdit(&PlanDraft::doText, shown, edited, merged);
    keepEdit(&PlanDraft::reText, shown, edited, merged);
    // The attachment's two names change together.
    if (edited.fileName != shown.fileName) {
        merged.fileName = edited.fileName;
        merged.trueFileName = edited.trueFileName;
    }
    return merged;
}

} // namespace plans
