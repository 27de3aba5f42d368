#pragma once

#include "records.h"

#include <QString>

// Range checks of the numbers in a plan record before anything is stored: a value outside its
// list or field would be stored as sent and then shown, summed and sorted wrongly everywhere.
// Each returns an empty text when the record may be stored, else what is wrong with it.
namespace planfields {

// A new plan: status, priority, day, month, date and content length.
QString newPlanProblem(const TCBPlanAll &plan);
// The assignee's progress: the status.
QString progressProblem(const TCBPlanAll &plan);
// The publisher's comment: status, content length and comment length.
QString commentProblem(const TCBPlanAll &plan);

} // namespace planfields
