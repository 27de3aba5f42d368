#pragma once

#include "namelistadmin.h"
#include "organisationquery.h"
#include "serverconfig.h"

class QTextStream;

// What the command line prints: plain tab-separated rows, or JSON.
class AdminOutput
{
public:
    AdminOutput(QTextStream &out, bool json);

    void departments(const QVector<DepartmentRow> &rows);
    void users(const QVector<UserRow> &rows);
    void names(const QVector<NamedRow> &rows);
    // A change is done: an add prints the new id.
    void changed(int id, bool printId);
    // A new calendar feed token, printed as the feed's address.
    void feedToken(const QString &token);
    void setCalendar(const TServerConfig::CalendarKeys &keys) { m_calendar = keys; }

private:
    QTextStream &m_out;
    const bool m_json;
    TServerConfig::CalendarKeys m_calendar;
};
