#pragma once

#include <QDate>
#include <QString>

// The alert of the day shown at start-up: title text 46; in the simplified Chinese interface
// the date, weekday, lunar year, month and day, solar term and festivals; otherwise the date
// and the weekday.
struct DayAlert {
    QString title;
    QString text;
};

DayAlert alertOfTheDay(const QDate &today, int languageBase);
