#pragma once

#include "plantodo.h"

#include <QList>

namespace ical {

// The plan texts of a language (entry base of the string tables).
PlanTexts planTexts(int languageBase);

// The plans as one calendar of to-dos in `zone`, whose VTIMEZONE covers [from, to]. A plan's
// LAST-MODIFIED is modified[i] where the list has one. What export and feed both write.
QByteArray planCalendar(const QList<PlanEntry> &plans, const QList<QDateTime> &modified, const QString &server,
                        int languageBase, const QTimeZone &zone, const QDateTime &from, const QDateTime &to,
                        const QDateTime &stamp);

} // namespace ical
