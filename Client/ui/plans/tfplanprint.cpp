/*
 * Shows two kinds of query answers in the common result window. Each window turns its shared
 * result set into columns and rows, with texts looked up through the core. The result set is also
 * passed on as a QVariant. The plan list adds a calendar export button and asks the server for the
 * plan on an activated row.
 */
#include "tfplanprint.h"

#include "calendarfiles.h"
#include "clientcore.h"
#include "messagebox.h"
#include "planeditor.h"
#include "planquery.h"
#include "resultlist.h"

#include <QPushButton>

using namespace plans;

namespace {

constexpr int kCalendarExportText = 492;

// The lookup keeps a reference to the core, so the core must outlive every list built with it.
TextLookup textsOf(ClientCore &core)
{
    return [&core](int n) { return core.text(n); };
}

} // namespace

TFPlanPrint::TFPlanPrint(ClientCore &core, QSharedPointer<PlanResultSet> results, QWidget *parent)
    : QueryResultWindow(core,
                        {core.text(61), core.text(kPlanReportText), planColumns(textsOf(core)),
                         planRows(*results, textsOf(core)), QVariant::fromValue(results)},
                        parent)
    , m_ids(planIds(*results))
{
    // Beside the spreadsheet: the plans as an .ics file for any calendar program.
    auto *calendar = new QPushButton(core.text(kCalendarExportText));
    addButton(calendar);
    // The lambda holds its own copy of the shared pointer, so the result set lives as long as this
    // connection.
    connect(calendar, &QPushButton::clicked, this, [this, &core, results] { calendarui::exportPlans(this, core, results); });
    connect(list(), &ResultList::rowActivated, this, [this, &core](int row) {
        // A row without an id asks for plan -1. A request that cannot be sent shows the
        // not-connected warning.
        if (!core.sendPlanInfo(planId(row)))
            common::showMessage(this, core.text(113), core.text(kNotConnectedText), QMessageBox::Warning);
    });
}

TFPlanStatus::TFPlanStatus(ClientCore &core, QSharedPointer<StatusResultSet> results, QWidget *parent)
    : QueryResultWindow(core,
                        {core.text(281), core.text(kStatusReportText), statusColumns(textsOf(core)),
                         statusRows(*results), QVariant::fromValue(results)},
                        parent)
{
}
