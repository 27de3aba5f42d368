#pragma once

#include "records.h"
#include "resultsets.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The announcement query's conditions and the lines of its answer.
namespace announcements {

// "No date condition".
inline constexpr double kNoDate = -1.0;

struct BoardQueryInput {
    QString who; // responsible person
    QString from; // publisher
    QString title; // words of the title
    bool dated = false;
    QDate begin;
    QDate end;
};

// The date boxes at first: thirty days back to tomorrow.
inline QDate queryBegin(const QDate &today)
{
    return today.addDays(-30);
}
inline QDate queryEnd(const QDate &today)
{
    return today.addDays(1);
}

// Trimmed texts cut to their fields on whole characters; BeginDate1 is -1.0 unless dated, the
// days are taken at 00:00.
TCBBoardCon boardCondition(const BoardQueryInput &input);

// One line per answer record, in arrival order: reminder day, responsible, publisher, title.
QList<QStringList> boardRows(const BoardResultSet &results);

} // namespace announcements
