/*
 * Runs the plan table's statements, each with its values listed in the order its placeholders
 * appear. insert takes a fresh key from the context before writing. read, monthList and
 * monthCounts copy columns into wire records, and parties fetches only the two party ids. The two
 * updates are conditional, and their affected-row count reports whether the change happened.
 * monthCounts filters VStatus by a date range built from year and month.
 */
#include "planstore.h"

#include "dbcontext.h"
#include "rowvalues.h"
#include "sqldialect.h"
#include "wiredate.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Content is stored cut to this many bytes, while the length column keeps the full Length that was
// sent.
constexpr int kStoredContentBytes = 1024;

const QString kInsert =
    QStringLiteral("INSERT INTO TPlan (ID,Title,Content,TrueFileName,FileName,BeginDate,Status,ToID,ToName,TheYear,"
                   "TheMonth,TheDay,priority,TheCell,length,FromID,FromName) VALUES (:vID,:vTitle,:VContent,"
                   ":VTrueFileName,:VFileName,:VBeginDate,:vStatus,:vToID,:vToName,:vYear,:vMonth,:vDay,:vPriority,"
                   ":vCell,:vLength,:vFromID,:vFromName)");

const QString kRead =
    QStringLiteral("select ToID,ToName,BeginDate,Title,TheYear,TheMonth,TheDay,TheCell,Status,TypeID,FromID,FromName,"
                   "DoText,ReText,ReLength,filename,truefilename,priority,Content from tplan where id=:vID");

const QString kParties = QStringLiteral("select ToID,FromID from tplan where id=:vID");

// Each party writes only the fields it may change, and nobody changes a plan that is done.
const QString kUpdateByAssignee =
    QStringLiteral("update tplan set Title=:VTitle,DoText=:VDoText,filename=:Vfilename,truefilename=:Vtruefilename,"
                   "Status=:vStatus where id=:vID and Status<>2");

const QString kUpdateByPublisher =
    QStringLiteral("update tplan set Title=:VTitle,ReText=:VReText,Content=:VContent,ReLength=:VReLength,"
                   "Status=:VStatus where id=:vID and Status<>2");

const QString kDelete = QStringLiteral("delete from TPlan where id=:vID");

const QString kMonthList = QStringLiteral(
    "SELECT ID,ToName,FromName,Title,Status,TheYear,TheMonth,TheDay,priority,TheCell,BeginDate FROM TPlan "
    "where TheYear=:vYear and TheMonth=:vMonth and ToID=:vToID order by Status desc,ID");

const QString kSaveLanguage = QStringLiteral("Update tUser set Lang=:vLang where UserID=:vUserID");

// The month as a date range, so that the BeginDate index serves it.
const QString kMonthCounts =
    QStringLiteral("select sum(NoDo),sum(Doing),sum(Done),sum(Stop),sum(AllCount) from VStatus "
                   "where BeginDate>=:vFrom and BeginDate<:vTo and ToID=:vToID");

} // namespace

PlanStore::PlanStore(DbContext &db)
    : m_db(db)
{
}

int PlanStore::insert(const TCBPlanAll &plan)
{
    const SqlDialect &dialect = m_db.dialect();
    const TCBPlan &head = plan.CBPlan;
    const int id = m_db.nextKey(QStringLiteral("TPlan"));
    // TheYear is not taken from the record but from BeginDate's year, so the two agree in the
    // stored row.
    const QDateTime begin = fromWireDate(head.BeginDate);
    // Example: a Length of 1500 stores 1024 content bytes and 1500 in the length column.
    m_db.exec(
        kInsert,
        {id, rowvalues::text(head.Title), rowvalues::longText(plan.Content, std::min(plan.Length, kStoredContentBytes)),
         rowvalues::text(plan.TrueFileName), rowvalues::text(plan.FileName), rowvalues::date(dialect, head.BeginDate),
         head.Status, head.ToID, rowvalues::text(head.ToName), begin.date().year(), head.TheMonth, head.TheDay,
         head.priority, head.TheCell, plan.Length, head.FromID, rowvalues::text(head.FromName)});
    return id;
}

TCBPlanAll PlanStore::insertAndRead(const TCBPlanAll &plan)
{
    // Starts from a copy, so any field read does not set keeps its sent value; if the row cannot
    // be read back, the copy with only the new id is returned.
    TCBPlanAll stored = plan;
    stored.CBPlan.id = insert(plan);
    read(stored.CBPlan.id, stored);
    return stored;
}

bool PlanStore::read(int id, TCBPlanAll &plan)
{
    QSqlQuery row = m_db.exec(kRead, {id});
    // No row leaves plan untouched; a deleted plan's id also returns false.
    if (!row.next())
        return false;
    const SqlDialect &dialect = m_db.dialect();
    TCBPlan &head = plan.CBPlan;
    head.ToID = row.value(0).toInt();
    rowvalues::setText(head.ToName, row.value(1));
    head.BeginDate = rowvalues::wireDate(dialect, row.value(2));
    rowvalues::setText(head.Title, row.value(3));
    head.TheYear = row.value(4).toInt();
    head.TheMonth = row.value(5).toInt();
    head.TheDay = row.value(6).toInt();
    head.TheCell = row.value(7).toInt();
    head.Status = row.value(8).toInt();
    head.TypeID = row.value(9).toInt();
    head.FromID = row.value(10).toInt();
    rowvalues::setText(head.FromName, row.value(11));
    rowvalues::setText(plan.DoText, row.value(12));
    rowvalues::setText(plan.ReText, row.value(13));
    plan.ReLength = row.value(14).toInt();
    rowvalues::setText(plan.FileName, row.value(15));
    rowvalues::setText(plan.TrueFileName, row.value(16));
    head.priority = row.value(17).toInt();
    // Length becomes the stored text's full byte length, which can differ from the length column
    // written by insert.
    rowvalues::setLongText(plan.Content, plan.Length, row.value(18));
    return true;
}

std::optional<PlanParties> PlanStore::parties(int id)
{
    QSqlQuery row = m_db.exec(kParties, {id});
    if (!row.next())
        return std::nullopt;
    // Column 0 is ToID, so the assignee comes first, matching PlanParties' field order.
    return PlanParties{row.value(0).toInt(), row.value(1).toInt()};
}

bool PlanStore::updateByAssignee(const TCBPlanAll &plan)
{
    const TCBPlan &head = plan.CBPlan;
    // Zero rows affected covers both a missing id and a plan already at Status 2; the result does
    // not tell the two apart.
    return m_db
               .exec(kUpdateByAssignee,
                     {rowvalues::text(head.Title), rowvalues::text(plan.DoText), rowvalues::text(plan.FileName),
                      rowvalues::text(plan.TrueFileName), head.Status, head.id})
               .numRowsAffected()
        > 0;
}

bool PlanStore::updateByPublisher(const TCBPlanAll &plan)
{
    const TCBPlan &head = plan.CBPlan;
    // Unlike insert, the content is written uncut, up to what longText allows.
    return m_db
               .exec(kUpdateByPublisher,
                     {rowvalues::text(head.Title), rowvalues::text(plan.ReText),
                      rowvalues::longText(plan.Content, plan.Length), plan.ReLength, head.Status, head.id})
               .numRowsAffected()
        > 0;
}

void PlanStore::remove(int id)
{
    // Deleting a missing id raises nothing, and nothing reports how many rows went.
    m_db.exec(kDelete, {id});
}

QList<TCBPlan> PlanStore::monthList(int userId, int year, int month)
{
    const SqlDialect &dialect = m_db.dialect();
    // Filtered by the stored TheYear and TheMonth columns and by assignee only; plans the user
    // published are not listed.
    QSqlQuery row = m_db.exec(kMonthList, {year, month, userId});
    QList<TCBPlan> plans;
    while (row.next()) {
        TCBPlan plan{};
        plan.id = row.value(0).toInt();
        rowvalues::setText(plan.ToName, row.value(1));
        rowvalues::setText(plan.FromName, row.value(2));
        rowvalues::setText(plan.Title, row.value(3));
        plan.Status = row.value(4).toInt();
        plan.TheYear = row.value(5).toInt();
        plan.TheMonth = row.value(6).toInt();
        plan.TheDay = row.value(7).toInt();
        plan.priority = row.value(8).toInt();
        plan.TheCell = row.value(9).toInt();
        plan.BeginDate = rowvalues::wireDate(dialect, row.value(10));
        plans.append(plan);
    }
    return plans;
}

void PlanStore::saveLanguage(int userId, int language)
{
    m_db.exec(kSaveLanguage, {language, userId});
}

planmessages::MonthCounts PlanStore::monthCounts(int userId, int year, int month)
{
    const SqlDialect &dialect = m_db.dialect();
    const QDate first(year, month, 1);
    // An impossible month such as 0 or 13 makes the date invalid and yields all-zero counts
    // without any query.
    if (!first.isValid())
        return {};
    // Example: month 12 of year Y gives the range from 1 December Y up to, but not including, 1
    // January Y+1.
    QSqlQuery row = m_db.exec(
        kMonthCounts,
        {dialect.dateTimeValue(first.startOfDay()), dialect.dateTimeValue(first.addMonths(1).startOfDay()), userId});
    // An aggregate returns one row even with no matches; the sums are then null, and toLongLong
    // turns them into 0.
    if (!row.next())
        return {};
    return {row.value(0).toLongLong(), row.value(1).toLongLong(), row.value(2).toLongLong(), row.value(3).toLongLong(),
            row.value(4).toLongLong()};
}
