#pragma once

#include "records.h"
#include "resultsets.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The records of the plan query and the status statistics, and the rows of their result lists.
namespace plans {

inline constexpr int kNoStatus = -1;
inline constexpr int kDefaultSpanDays = 30;

// The conditions of the plan query window.
struct PlanQueryForm {
    QDate from;
    QDate to;
    QString toName;
    QString title;
    QString fromName;
    QString deptName;
    int status = kNoStatus; // none chosen
};

// The plan query: from one second before the first day to the first instant after the last
// day, every text trimmed and cut on whole characters, ID the asking user.
TCBQuery queryRecord(const PlanQueryForm &form, int myId);

// The conditions of the statistics window; without useDates BeginDate1 is -1.0 (no date
// condition), else the first day at 00:00:00 to the last day at 23:59:59.
struct StatusQueryForm {
    QDate from;
    QDate to;
    bool useDates = false;
    QString deptName;
    QString userName;
};
TCBQueryCon queryConRecord(const StatusQueryForm &form);

// A text of the string table by number.
using TextLookup = std::function<QString(int n)>;

// Status text of a result row: to do, in progress or done; any other value reads as to do.
QString statusText(int status, const TextLookup &text);

// Result rows in arrival order: date, assignee, title, content (to its first zero byte),
// status, publisher.
QList<QStringList> planRows(const PlanResultSet &results, const TextLookup &text);
// The plan ids of those rows, in the same order.
QList<int> planIds(const PlanResultSet &results);
// Statistics rows: department, name, then the five counts.
QList<QStringList> statusRows(const StatusResultSet &results);

// Captions of the result lists' columns.
QStringList planColumns(const TextLookup &text);
QStringList statusColumns(const TextLookup &text);

// Title of the statistics workbook.
inline constexpr int kStatusReportText = 550;
// Title of the plan workbook.
inline constexpr int kPlanReportText = 93;

} // namespace plans
