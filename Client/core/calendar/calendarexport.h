#pragma once

#include "plantodo.h"
#include "resultsets.h"

#include <QByteArray>
#include <QString>

// Plans of a query answer as an iCalendar file.
namespace calendarexport {

// A plan record as plain values, its texts decoded.
ical::PlanEntry planEntry(const TCBPlanAll &plan);

// The answer's plans as to-dos in the local time zone, with a VTIMEZONE over their days. The
// UIDs name the server the client logs in to, so that exporting again updates the same to-dos.
QByteArray calendarOf(const PlanResultSet &results, const QString &server, int languageBase, const QDateTime &now);

// Writes the whole file or, on failure, leaves what was there; *error says why.
bool save(const QString &path, const QByteArray &calendar, QString *error);

} // namespace calendarexport
