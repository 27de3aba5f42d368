/*
 * Registers how each plan window is built and shown, then turns the core's answers into windows.
 * Every factory takes the parent and a QVariant argument, unpacks the argument into what its
 * window's constructor needs, and declares whether the window is modal and whether one or many may
 * be open. A plan request's answer opens an editor, or a message when the plan is gone. A plan
 * query's answer opens the plan list, and a statistics answer opens the statistics window. The
 * lambdas keep references to the core and the openers, so both must outlive the registrations and
 * connections.
 */
#include "planwindows.h"

#include "clientcore.h"
#include "messagebox.h"
#include "planeditor.h"
#include "tfplan.h"
#include "tfplanprint.h"
#include "tfquery.h"
#include "tfquerycon.h"
#include "shellcontext.h"
#include "windowopeners.h"

#include <QDateEdit>
#include <QLineEdit>

using namespace shell;

namespace {

// The calendar export starts as a query for the user's own plans of the month shown.
void askForOwnMonth(TFQuery &window, ClientCore &core, const QDate &day)
{
    // The range runs from the 1st of the shown month to the day before the next month's 1st. A day
    // in February of a leap year gives the 1st to the 29th, and a day in April gives the 1st to
    // the 30th.
    const QDate first(day.year(), day.month(), 1);
    window.fromDate()->setDate(first);
    window.toDate()->setDate(first.addMonths(1).addDays(-1));
    // Without a logged-in user the assignee filter stays empty, and only the dates are prefilled.
    if (const Employee *me = core.Me())
        window.eToName()->setText(me->Name.text());
}
} // namespace

void plansui::registerWindows(ShellContext &context)
{
    WindowOpeners &openers = context.openers;
    ClientCore &core = context.core;
    openers.registerWindow(Window::TFPlan, Modality::Modal, Instances::Many,
                           [&core](QWidget *parent, const QVariant &day) {
                               // A QVariant that holds no date gives an invalid QDate, and the
                               // editor then starts on today.
                               return new TFPlan(core, plans::newPlan(), day.toDate(), parent);
                           });
    openers.registerWindow(Window::PlanShown, Modality::Modeless, Instances::Many,
                           [&core](QWidget *parent, const QVariant &plan) {
                               // An existing plan has no board day, so the editor shows the plan's
                               // own dates.
                               return new TFPlan(core, plan.value<TCBPlanAll>(), {}, parent);
                           });
    openers.registerWindow(Window::TFQuery, Modality::Modal, Instances::Single,
                           [&core](QWidget *parent, const QVariant &day) {
                               auto *window = new TFQuery(core, parent);
                               // Only a valid date argument narrows the query to the user's month;
                               // otherwise the query keeps its default span ending today.
                               if (day.toDate().isValid())
                                   askForOwnMonth(*window, core, day.toDate());
                               return window;
                           });
    openers.registerWindow(Window::TFQueryCon, Modality::Modal, Instances::Single,
                           [&core](QWidget *parent, const QVariant &) { return new TFQueryCon(core, parent); });
    openers.registerWindow(Window::PlanPrint, Modality::Modeless, Instances::Many,
                           [&core](QWidget *parent, const QVariant &set) {
                               return new TFPlanPrint(core, set.value<QSharedPointer<PlanResultSet>>(), parent);
                           });
    openers.registerWindow(Window::PlanStatus, Modality::Modeless, Instances::Many,
                           [&core](QWidget *parent, const QVariant &set) {
                               return new TFPlanStatus(core, set.value<QSharedPointer<StatusResultSet>>(), parent);
                           });

    QObject::connect(&core, &ClientCore::planInfoReceived, &openers, [&openers, &core](const TCBPlanAll &plan) {
        // A gone plan opens no editor; the user gets a message instead.
        if (plans::isGone(plan))
            common::showMessage(nullptr, core.text(113), core.text(plans::kPlanGoneText));
        else
            openers.open(Window::PlanShown, QVariant::fromValue(plan));
    });
    QObject::connect(&core, &ClientCore::planResultsReady, &openers, [&openers](QSharedPointer<PlanResultSet> set) {
        openers.open(Window::PlanPrint, QVariant::fromValue(set));
    });
    QObject::connect(&core, &ClientCore::statusResultsReady, &openers, [&openers](QSharedPointer<StatusResultSet> set) {
        openers.open(Window::PlanStatus, QVariant::fromValue(set));
    });
}
