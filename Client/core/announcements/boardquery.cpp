/*
 * Turns the query form's input into a zeroed condition record and each answer record into one
 * displayed line.
 */
#include "boardquery.h"

#include "datetimeformat.h"
#include "gbk.h"
#include "sendmessage.h"
#include "wiredate.h"

#include <cstring>

namespace announcements {

TCBBoardCon boardCondition(const BoardQueryInput &input)
{
    TCBBoardCon condition;
    std::memset(&condition, 0, sizeof condition);
    condition.WhoName.set(messages::fitBytes(input.who.trimmed(), condition.WhoName.capacity));
    condition.FromName.set(messages::fitBytes(input.from.trimmed(), condition.FromName.capacity));
    condition.Title.set(messages::fitBytes(input.title.trimmed(), condition.Title.capacity));
    // BeginDate1 carries kNoDate unless dated is set.
    condition.BeginDate1 = input.dated ? toWireDate(input.begin.startOfDay()) : kNoDate;
    // The end date is sent either way.
    condition.BeginDate2 = toWireDate(input.end.startOfDay());
    return condition;
}

QList<QStringList> boardRows(const BoardResultSet &results)
{
    QList<QStringList> rows;
    for (const TCBBoardSub &board : results.rows)
        rows.append({clientformat::shortDate(board.HintDate), board.WhoName.wholeText(), board.FromName.wholeText(),
                     board.Title.wholeText()});
    return rows;
}

} // namespace announcements
