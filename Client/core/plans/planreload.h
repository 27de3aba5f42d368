#pragma once

#include "planeditor.h"

// An open editor follows the plan: when a notice says the other party changed it, the editor
// takes the fresh copy and keeps what its user changed, so a send never carries stale fields
// back.
namespace plans {

// The controls' values as the editor shows the plan.
PlanDraft draftOf(const TCBPlanAll &plan);

// Each field the user changed (edited differs from shown, the copy he was shown) keeps the
// user's value; every other field takes the fresh copy's.
PlanDraft mergeDraft(const PlanDraft &shown, const PlanDraft &edited, const PlanDraft &fresh);

// A progress or comment notice about the plan.
inline bool isNoticeFor(const TCBMsg &message, int planId)
{
    return planId > 0 && message.Planid == planId;
}

} // namespace plans
