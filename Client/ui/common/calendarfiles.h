#pragma once

#include "resultsets.h"

#include <QSharedPointer>

class ClientCore;
class QWidget;

namespace calendarui {

// Asks where to save the plans of a query answer as an .ics file, writes it and says how it went.
void exportPlans(QWidget *parent, ClientCore &core, QSharedPointer<PlanResultSet> results);

} // namespace calendarui
