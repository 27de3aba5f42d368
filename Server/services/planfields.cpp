/*
 * Range checks on plan fields, where each helper returns an empty text when its field is in range,
 * or else a message naming the field and its value. The three public checks hand their helpers'
 * results to firstOf, which returns the first non-empty message. A record with several bad fields
 * therefore reports only the earliest one in the list.
 */
#include "planfields.h"

#include "wiredate.h"
#include "wirestring.h"

#include <QDate>

namespace {

constexpr int kLastStatus = 3; // 0 to do, 1 in progress, 2 done, 3 stopped
constexpr int kLastPriority = 3; // 0 not urgent … 3 urgent
constexpr int kCommentBytes = 255;

// Example: outOfRange("Status", 7) gives "Status 7 is out of range".
QString outOfRange(const char *field, qint64 value)
{
    return QStringLiteral("%1 %2 is out of range").arg(QLatin1StringView(field)).arg(value);
}

QString statusProblem(const TCBPlan &head)
{
    return head.Status < 0 || head.Status > kLastStatus ? outOfRange("Status", head.Status) : QString();
}

QString lengthProblem(const TCBPlanAll &plan)
{
    return plan.Length < 0 || plan.Length > kLongTextMaxBytes ? outOfRange("Length", plan.Length) : QString();
}

QString dateProblem(double beginDate)
{
    // Compared as numbers, so NaN, infinities and huge values never reach a date conversion.
    static const double first = toWireDate(QDate(1900, 1, 1));
    static const double end = toWireDate(QDate(2101, 1, 1));
    // Half-open range, so midnight on 1 January 2101 and later fail, and so does NaN, since every
    // comparison with it is false.
    if (beginDate >= first && beginDate < end)
        return {};
    return QStringLiteral("BeginDate %1 is outside 1900 to 2100").arg(beginDate);
}

QString firstOf(std::initializer_list<QString> problems)
{
    for (const QString &problem : problems) {
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

} // namespace

QString planfields::newPlanProblem(const TCBPlanAll &plan)
{
    const TCBPlan &head = plan.CBPlan;
    // Every helper is evaluated before firstOf runs; the list order only decides which message
    // wins.
    return firstOf({
        statusProblem(head),
        head.priority < 0 || head.priority > kLastPriority ? outOfRange("priority", head.priority) : QString(),
        head.TheMonth < 1 || head.TheMonth > 12 ? outOfRange("TheMonth", head.TheMonth) : QString(),
        head.TheDay < 1 || head.TheDay > 31 ? outOfRange("TheDay", head.TheDay) : QString(),
        dateProblem(head.BeginDate),
        lengthProblem(plan),
    });
}

QString planfields::progressProblem(const TCBPlanAll &plan)
{
    return statusProblem(plan.CBPlan);
}

QString planfields::commentProblem(const TCBPlanAll &plan)
{
    return firstOf({
        statusProblem(plan.CBPlan),
        lengthProblem(plan),
        plan.ReLength < 0 || plan.ReLength > kCommentBytes ? outOfRange("ReLength", plan.ReLength) : QString(),
    });
}
