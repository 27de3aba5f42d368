#pragma once

#include "icalwriter.h"

namespace ical {

// A plan as both programs know it, in plain values.
struct PlanEntry {
    int id = 0;
    QString title;
    QString content;
    QString feedback; // the assignee's
    QString comment; // the publisher's
    QDateTime due;
    int status = 0; // 0 to do, 1 in progress, 2 done, 3 stopped
    int priority = 1; // 0 not urgent .. 3 urgent
    int fromId = 0;
    QString fromName;
    int toId = 0;
    QString toName;
};

// The user's language for what a to-do spells out.
struct PlanTexts {
    QString content;
    QString feedback;
    QString comment;
    QString stopped; // the category of a stopped plan
    QStringList priorities; // the four priority names, 0 to 3
};

// The plan as a to-do. The UID is "plan-<id>@<server>", so the same plan of the same server
// always gets the same UID and a calendar updates it instead of adding a copy.
Todo planTodo(const PlanEntry &plan, const QString &server, const PlanTexts &texts);

} // namespace ical
