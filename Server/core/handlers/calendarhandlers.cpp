/*
 * Answers the calendar-feed token command for the acting user. Depending on the requested action
 * it checks whether a token exists, makes a new one or revokes it, each through a
 * CalendarTokenStore inside a read or write database run. The answer echoes the action and always
 * carries the feed's port, URL and TLS flag.
 */
#include "calendarhandlers.h"

#include "calendartokenstore.h"
#include "servercontext.h"
#include "servicesupport.h"
#include "session.h"

CalendarHandlers::CalendarHandlers(ServerContext &context)
    : m_context(context)
{
}

void CalendarHandlers::registerWith(SessionDispatcher &dispatcher)
{
    auto handlers = dispatcher.handlersOf(*this);
    handlers.on<skCalendarToken>(&CalendarHandlers::token);
}

void CalendarHandlers::token(Session &session, const TCBCalendarToken &request) const
{
    const TServerConfig::CalendarKeys &keys = m_context.config().calendar;
    const int me = session.actingUserId();
    TCBCalendarToken answer{};
    answer.Action = request.Action;
    answer.Port = keys.Port;
    // Tls is 1 only when both a certificate file and a key file are configured; if either is
    // missing it is 0.
    answer.Tls = !keys.CertFile.isEmpty() && !keys.KeyFile.isEmpty() ? 1 : 0;
    answer.Url.set(keys.Url);
    QString made;
    bool exists = false;
    // A port of 0 or below means the feed is off. The answer is then Off for every action, and the
    // database is not touched.
    if (keys.Port <= 0) {
        answer.Result = Off;
    } else if (request.Action == Ask) {
        services::runDatabase(m_context, [&](DbContext &db) { exists = CalendarTokenStore(db).exists(me); });
        answer.Result = exists ? Exists : None;
    } else if (request.Action == Make) {
        services::writeDatabase(m_context, [&](DbContext &db) { made = CalendarTokenStore(db).make(me); });
        answer.Result = Made;
        answer.Token.set(made);
    } else if (request.Action == Revoke) {
        services::writeDatabase(m_context, [&](DbContext &db) { CalendarTokenStore(db).revoke(me); });
        answer.Result = None;
    } else {
        // An unknown action gets no answer at all; the refusal is only logged.
        services::logRefusal(session, skCalendarToken, QStringLiteral("unknown action %1").arg(request.Action));
        return;
    }
    session.send<skCalendarToken>(answer);
}
