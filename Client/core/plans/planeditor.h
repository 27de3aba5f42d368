#pragma once

#include "records.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>

#include <functional>

// What the plan editor lets its viewer do, and the records it sends.
namespace plans {

// Status and priority codes the editor offers.
enum Status { ToDo = 0, InProgress = 1, Done = 2 };
enum Priority { NotUrgent = 0, Normal = 1, Urgent = 2, VeryUrgent = 3 };

inline constexpr int kNewPlanId = -1;
inline constexpr int kTitleBytes = 100;
inline constexpr int kContentBytes = 1047;
inline constexpr int kMemoBytes = 255; // feedback and opinion
inline constexpr int kNameBytes = 20;
inline constexpr int kMaxRecipients = 16;
inline constexpr int kPauseMs = 100;

// Text numbers of the editor's checks.
inline constexpr int kNoRecipientText = 171;
inline constexpr int kNotConnectedText = 158;

inline bool isNew(const TCBPlanAll &plan)
{
    return plan.CBPlan.id == kNewPlanId;
}
// The server answers a request for a plan that is gone with the bare request: no parties.
inline bool isGone(const TCBPlanAll &plan)
{
    return plan.CBPlan.FromID == 0 && plan.CBPlan.ToID == 0;
}
inline constexpr int kPlanGoneText = 554;

// A new plan as the board opens it: zero-filled, id -1, normal priority.
TCBPlanAll newPlan();

// The controls a viewer may use, from the plan and the viewer's user id.
struct PlanRights {
    bool chooseRecipients = false; // bselect
    bool chooseWhen = false; // BeginDate, tTime and priority
    bool send = false; // OK shown
    bool attach = false; // attachment button shown
    bool editContent = false;
    bool editDoText = false; // the assignee's feedback
    bool editReText = false; // the publisher's opinion
    bool remove = false; // Delete shown

    friend bool operator==(const PlanRights &, const PlanRights &) = default;
};
PlanRights FormShow(const TCBPlanAll &plan, int meId);

enum class PlanCommand { SendPlan, UpdatePlan, RePlan };
// New plans are sent, the publisher of somebody else's plan comments, everybody else updates.
PlanCommand commandFor(const TCBPlanAll &plan, int meId);

// The day's cell in a month grid of seven columns that starts on Sunday.
int TheCell(const QDate &day);

// Typing in a plan still to do means work on it has started.
inline int statusAfterKey(int status)
{
    return status == ToDo ? InProgress : status;
}

// What the editor's controls hold when OK is pressed.
struct PlanDraft {
    QDate day;
    QTime time;
    QString title;
    int status = ToDo;
    int priority = Normal;
    QString content;
    QString doText;
    QString reText;
    QString trueFileName; // attachment: name on the sender's disk
    QString fileName; // attachment: name in the file store
};

// The record filled from the draft, sent in the name of me (every text cut on whole GBK
// characters, Length and ReLength in GBK bytes). Existing plans keep their id and get TypeID -2.
TCBPlanAll fillPlan(const TCBPlanAll &plan, const PlanDraft &draft, const Employee &me);

// One record per recipient, in order, ToID and ToName set. ids without a login name (no longer
// in the organisation) are skipped and listed in skipped; an existing plan goes to its assignee
// only, under the name it carries when the assignee is no longer known.
using LoginNameLookup = std::function<QString(int userId)>; // empty when unknown
QVector<TCBPlanAll> recipientRecords(const TCBPlanAll &filled, const QVector<int> &recipients,
                                     const LoginNameLookup &loginName, QVector<int> *skipped = nullptr);

} // namespace plans
