#pragma once

#include <QDateTime>

// Date-times travel as a day count since 1899-12-30 00:00 local time; the fraction is the time
// of day. Before the epoch the whole part counts days back and the fraction still runs forward
// (-1.25 is 1899-12-29 06:00), as the stored values of the peer programs expect.
double toWireDate(const QDateTime &when);
QDateTime fromWireDate(double days);

// The date part only (the whole day count).
double toWireDate(const QDate &day);
