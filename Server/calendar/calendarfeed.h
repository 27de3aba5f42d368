#pragma once

#include "dbcontext.h"
#include "dbresult.h"
#include "feedversions.h"
#include "plantodo.h"
#include "serverconfig.h"

#include <functional>

// Builds a user's feed for a token: the plans assigned to or published by the token's user
// from DaysBack days before today to DaysAhead days after it, as iCalendar to-dos.
class CalendarFeed
{
public:
    using DatabaseRunner = std::function<DbResult(const DbOperation &)>;

    struct Answer {
        enum class Kind { Found, Unknown, Failed } kind = Kind::Failed;
        QByteArray body;
        QByteArray etag; // a weak validator: equal for equal plans
        QDateTime modified;
    };

    CalendarFeed(DatabaseRunner run, const TServerConfig::CalendarKeys &keys, int languageBase, QString server);

    Answer answer(const QString &token, const QDateTime &now);

private:
    DatabaseRunner m_run;
    const TServerConfig::CalendarKeys m_keys;
    const int m_languageBase;
    const QString m_server;
    FeedVersions m_planVersions;
    FeedVersions m_feedVersions;
};
