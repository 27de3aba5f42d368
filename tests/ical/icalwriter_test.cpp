/*
 * Checks the iCalendar writer by its text output: a VTIMEZONE listing the zone's transitions
 * inside a date range, and a plan turned into a VTODO with escaped text, mapped status and
 * priority, and participants given as CN-labelled URNs.
 */
#include "icalwriter.h"
#include "icaltimezone.h"
#include "plantodo.h"

#include <gtest/gtest.h>

namespace {

// Removing each CRLF followed by a space undoes folding, so expected property lines can be matched
// whole.
QString unfolded(const QByteArray &calendar)
{
    QByteArray text = calendar;
    text.replace("\r\n ", "");
    return QString::fromUtf8(text);
}

TEST(ICalWriter, TimeZoneListsTheTransitionsOfTheRange)
{
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime from(QDate(2026, 1, 1), QTime(0, 0), berlin);
    const QDateTime to(QDate(2026, 12, 31), QTime(0, 0), berlin);
    const QString zone = unfolded(ical::timeZoneComponent(berlin, from, to));
    EXPECT_TRUE(zone.contains(QStringLiteral("TZID:Europe/Berlin\r\n")));
    // Summer time starts at 02:00 standard time on 29 March and ends at 03:00 summer time on 25 October.
    EXPECT_TRUE(zone.contains(QStringLiteral("BEGIN:DAYLIGHT\r\nDTSTART:20260329T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200")));
    EXPECT_TRUE(zone.contains(QStringLiteral("BEGIN:STANDARD\r\nDTSTART:20261025T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100")));

    const QTimeZone shanghai("Asia/Shanghai");
    // Shanghai has no transition in 2026, so the test expects a single STANDARD block at +0800 and
    // no DAYLIGHT block.
    const QString plain = unfolded(ical::timeZoneComponent(shanghai, from, to));
    EXPECT_EQ(plain.count(QStringLiteral("BEGIN:STANDARD")), 1);
    EXPECT_FALSE(plain.contains(QStringLiteral("DAYLIGHT")));
    EXPECT_TRUE(plain.contains(QStringLiteral("TZOFFSETTO:+0800")));
}

TEST(ICalWriter, PlanBecomesATodo)
{
    const QTimeZone shanghai("Asia/Shanghai");
    ical::PlanEntry plan;
    plan.id = 42;
    plan.title = QStringLiteral("\u5468\u62a5, \u7b2c\u4e00\u7248");
    plan.content = QStringLiteral("line one\nline two");
    plan.feedback = QStringLiteral("done; see file");
    plan.due = QDateTime(QDate(2026, 12, 14), QTime(9, 30), shanghai);
    plan.status = 3;
    plan.priority = 3;
    plan.fromId = 7;
    plan.fromName = QStringLiteral("\u674e\u56db");
    plan.toId = 8;
    plan.toName = QStringLiteral("Wang, \"Wu\"");
    const ical::PlanTexts texts{QStringLiteral("Content"), QStringLiteral("Feedback"), QStringLiteral("Comment"),
                                QStringLiteral("Stopped"),
                                {QStringLiteral("Low"), QStringLiteral("Normal"), QStringLiteral("High"), QStringLiteral("Urgent")}};
    const QDateTime from = plan.due.addDays(-30);
    // The last argument becomes the stamp: 2026-12-01 00:00 UTC shows as DTSTAMP:20261201T000000Z.
    ical::CalendarWriter writer(QStringLiteral("-//Tarnly//Test//EN"), QString(), shanghai, from, from.addDays(60),
                                QDateTime(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC));
    writer.addTodo(ical::planTodo(plan, QStringLiteral("server.example"), texts));
    const QString out = unfolded(writer.finish());
    // Expected mapping: id 42 and the host form the UID; the comma in the title and the semicolon
    // in the feedback are escaped; content and feedback appear under their labels separated by an
    // empty line; status 3 gives NEEDS-ACTION plus the Stopped category; priority 3 gives
    // PRIORITY:1 and the Urgent category; an attendee name containing a comma is quoted with its
    // inner quotes removed.
    const QString expected[] = {
        QStringLiteral("UID:plan-42@server.example\r\n"),
        QStringLiteral("DTSTAMP:20261201T000000Z\r\n"),
        QStringLiteral("SUMMARY:\u5468\u62a5\\, \u7b2c\u4e00\u7248\r\n"),
        QStringLiteral("DESCRIPTION:Content: line one\\nline two\\n\\nFeedback: done\\; see file\r\n"),
        QStringLiteral("DUE;TZID=Asia/Shanghai:20261214T093000\r\n"),
        QStringLiteral("STATUS:NEEDS-ACTION\r\n"),
        QStringLiteral("PRIORITY:1\r\n"),
        QStringLiteral("ORGANIZER;CN=\u674e\u56db:urn:x-tarnly:user:7\r\n"),
        QStringLiteral("ATTENDEE;CN=\"Wang, Wu\":urn:x-tarnly:user:8\r\n"),
        QStringLiteral("CATEGORIES:Urgent,Stopped\r\n"),
        QStringLiteral("END:VCALENDAR\r\n"),
    };
    for (const QString &line : expected)
        EXPECT_TRUE(out.contains(line)) << line.toStdString() << "\n" << out.toStdString();
}

} // namespace
