/*
 * Builds the calendar feed answer for a token. In one database run it resolves the token to a user
 * and loads that user's plans in a whole-day window around now. It then hashes each plan and the
 * whole feed. Each plan's digest goes to m_planVersions, which gives that plan's modified time.
 * The feed digest goes to m_feedVersions for the feed's time and also forms the ETag, and
 * ical::planCalendar renders the body.
 */
#include "calendarfeed.h"

#include "calendarplans.h"
#include "calendartokenstore.h"
#include "plancalendar.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>

#include <optional>

namespace {

QByteArray planDigest(const ical::PlanEntry &plan)
{
    // A change in any listed field changes the digest; fields outside the list do not.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << plan.id << plan.title << plan.content << plan.feedback << plan.comment << plan.due << plan.status
        << plan.priority << plan.fromId << plan.fromName << plan.toId << plan.toName;
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace

CalendarFeed::CalendarFeed(DatabaseRunner run, const TServerConfig::CalendarKeys &keys, int languageBase, QString server)
    : m_run(std::move(run))
    , m_keys(keys)
    , m_languageBase(languageBase)
    , m_server(std::move(server))
{
}

CalendarFeed::Answer CalendarFeed::answer(const QString &token, const QDateTime &now)
{
    // Whole days: with DaysBack 7 and DaysAhead 0, from is the start of the day a week ago and to
    // is the start of tomorrow, so today is included.
    const QDateTime from = now.date().addDays(-m_keys.DaysBack).startOfDay();
    const QDateTime to = now.date().addDays(m_keys.DaysAhead + 1).startOfDay();
    std::optional<int> user;
    QList<ical::PlanEntry> plans;
    const DbResult result = m_run([&](DbContext &db) {
        // Starts from an empty list each time the runner calls the operation.
        plans.clear();
        user = CalendarTokenStore(db).userOf(token);
        if (user)
            plans = CalendarPlans(db).of(*user, from, to);
    });
    Answer answer;
    // A database failure leaves kind at its default, Failed.
    if (!result)
        return answer;
    if (!user) {
        answer.kind = Answer::Kind::Unknown;
        return answer;
    }

    QCryptographicHash feedDigest(QCryptographicHash::Sha256);
    // The window's dates are hashed too, so the ETag changes when the day changes, even with the
    // same plans.
    feedDigest.addData(from.date().toString(Qt::ISODate).toLatin1());
    feedDigest.addData(to.date().toString(Qt::ISODate).toLatin1());
    QList<QDateTime> planModified;
    planModified.reserve(plans.size());
    for (const ical::PlanEntry &plan : plans) {
        const QByteArray digest = planDigest(plan);
        feedDigest.addData(digest);
        planModified += m_planVersions.seen(plan.id, digest, now);
    }
    const QByteArray digest = feedDigest.result();
    answer.kind = Answer::Kind::Found;
    answer.modified = m_feedVersions.seen(*user, digest, now);
    // The first 16 bytes of the SHA-256 in hex give 32 characters inside W/"...".
    answer.etag = "W/\"" + digest.left(16).toHex() + '"';
    answer.body = ical::planCalendar(plans, planModified, m_server, m_languageBase, QTimeZone::systemTimeZone(), from,
                                     to, answer.modified);
    return answer;
}
