/*
 * Turns the two query windows' forms into request records and turns their result sets into the
 * rows and column captions of the result lists. queryRecord and queryConRecord zero the record
 * first and then set only the conditions. planRows, planIds and planColumns all follow the same
 * row order and column order, so a row's index also finds its plan id. The string table is reached
 * only through the TextLookup passed in.
 */
#include "planquery.h"

#include "datetimeformat.h"
#include "gbk.h"
#include "sendmessage.h"
#include "wiredate.h"

#include <QDateTime>

#include <cstring>

namespace plans {

namespace {

template <int N>
void setTrimmed(WireString<N> &field, const QString &text)
{
    field.set(messages::fitBytes(text.trimmed(), N));
}

double at(const QDate &day, const QTime &time)
{
    return toWireDate(QDateTime(day, time));
}

const QTime kLastSecond(23, 59, 59);

} // namespace

TCBQuery queryRecord(const PlanQueryForm &form, int myId)
{
    TCBQuery record;
    std::memset(&record, 0, sizeof record);
    // The bounds lie just outside the chosen days. Example: from the 2nd to the 5th becomes the
    // 1st at 23:59:59 up to the 6th at 00:00.
    record.BeginDate = at(form.from.addDays(-1), kLastSecond);
    record.EndDate = at(form.to.addDays(1), QTime(0, 0));
    setTrimmed(record.ToName, form.toName);
    setTrimmed(record.Title, form.title);
    setTrimmed(record.FromName, form.fromName);
    setTrimmed(record.DeptName, form.deptName);
    // kNoStatus (-1) is sent unchanged when no status is chosen.
    record.Status = form.status;
    record.ID = myId;
    return record;
}

TCBQueryCon queryConRecord(const StatusQueryForm &form)
{
    TCBQueryCon record;
    std::memset(&record, 0, sizeof record);
    record.typeID = 0;
    // -1.0 means there is no date condition; BeginDate2 then stays 0 from the memset.
    record.BeginDate1 = -1.0;
    if (form.useDates) {
        record.BeginDate1 = at(form.from, QTime(0, 0));
        record.BeginDate2 = at(form.to, kLastSecond);
    }
    setTrimmed(record.DeptName, form.deptName);
    setTrimmed(record.UserName, form.userName);
    return record;
}

QString statusText(int status, const TextLookup &text)
{
    // Statuses 0, 1 and 2 map to texts 28, 29 and 30. Any other value, for example 5 or -1, reads
    // text 28.
    return text(28 + (status >= 0 && status <= 2 ? status : 0));
}

QList<QStringList> planRows(const PlanResultSet &results, const TextLookup &text)
{
    QList<QStringList> rows;
    for (const TCBPlanAll &plan : results.rows) {
        const TCBPlan &p = plan.CBPlan;
        // strnlen stops at the array's end, so a Content with no zero byte is still bounded.
        const QByteArray content(plan.Content, qsizetype(strnlen(plan.Content, sizeof plan.Content)));
        rows.append({clientformat::shortDate(p.BeginDate), p.ToName.wholeText(), p.Title.wholeText(),
                     gbk::decodeWholeChars(content), statusText(p.Status, text), p.FromName.wholeText()});
    }
    return rows;
}

QList<int> planIds(const PlanResultSet &results)
{
    QList<int> ids;
    for (const TCBPlanAll &plan : results.rows)
        ids.append(plan.CBPlan.id);
    return ids;
}

QList<QStringList> statusRows(const StatusResultSet &results)
{
    QList<QStringList> rows;
    for (const TCBStatus &s : results.rows) {
        rows.append({s.DeptName.wholeText(), s.toName.wholeText(), QString::number(s.nodo), QString::number(s.doing),
                     QString::number(s.done), QString::number(s.stop), QString::number(s.allCount)});
    }
    return rows;
}

QStringList planColumns(const TextLookup &text)
{
    // Six captions in planRows' order: date, assignee, title, content, status, publisher.
    return {text(21), text(86), text(263), text(244), text(23), text(254)};
}

QStringList statusColumns(const TextLookup &text)
{
    // Seven captions in statusRows' order: department, name, then the counts nodo, doing, done,
    // stop and allCount.
    return {text(83), text(280), text(282), text(283), text(284), text(285), text(286)};
}

} // namespace plans
