/*
 * Checks the export of plan records to an iCalendar file: calendarOf builds the file's bytes from
 * a result set, and save writes them to disk. The first test has an outside Python script read the
 * file with the icalendar library and compare every event with expected fields written as JSON.
 * The second test checks that save overwrites an existing file and reports a failure as text.
 */
#include "calendarexport.h"

#include "wiredate.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fills one plan record; the content goes in as GBK bytes through setLongText, and FromName and
// ToName come back as organizer and attendee.
TCBPlanAll planRecord(int id, const QString &title, const QString &content, const QDateTime &due, int status,
                      int priority)
{
    TCBPlanAll plan{};
    plan.CBPlan.id = id;
    plan.CBPlan.Title.set(title);
    plan.CBPlan.BeginDate = toWireDate(due);
    plan.CBPlan.Status = status;
    plan.CBPlan.priority = priority;
    plan.CBPlan.ToName.set(QStringLiteral("王芳"));
    plan.CBPlan.FromName.set(QStringLiteral("Li, Wei"));
    setLongText(plan.Content, plan.Length, gbk::encode(content));
    plan.DoText.set(QStringLiteral("done; see the sheet"));
    return plan;
}

// The exported file as Python's icalendar reads it, field by field.
TEST(CalendarExport, PythonIcalendarReadsEveryField)
{
    const QDateTime due(QDate(2026, 12, 14), QTime(9, 30));
    PlanResultSet results;
    // The long title and the newline, comma and semicolon in the content are text that iCalendar
    // must escape or fold, and the reader must still get them back unchanged.
    results.rows = {planRecord(7, QStringLiteral("季度报告：汇总华东、华南和华北三个区域的销售数字并交经理审阅"),
                               QStringLiteral("第一行\n第二行，含逗号;分号"), due, 3, 3),
                    planRecord(8, QStringLiteral("会議の準備をする"), QStringLiteral("資料"), due.addDays(20), 2, 0)};
    const QByteArray calendar =
        calendarexport::calendarOf(results, QStringLiteral("tarnly.example"), 20000, QDateTime::currentDateTime());

    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(calendarexport::save(dir.filePath(QStringLiteral("plans.ics")), calendar, &error)) << error.toStdString();
    const auto expected = [&](int id, const QString &title, const QString &description, const QDateTime &when,
                              const char *status, int priority, const QStringList &categories) {
        return QJsonObject{{"uid", QStringLiteral("plan-%1@tarnly.example").arg(id)},
                           {"summary", title},
                           {"description", description},
                           {"due", when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))},
                           {"status", status},
                           {"priority", priority},
                           {"organizer", QStringLiteral("Li, Wei")},
                           {"attendee", QStringLiteral("王芳")},
                           {"categories", QJsonArray::fromStringList(categories)}};
    };
    // Record 7 (status 3, priority 3) should read NEEDS-ACTION with iCalendar priority 1 and the
    // categories Urgent and On hold; record 8 (status 2, priority 0) should read COMPLETED with
    // priority 9 and Low. Each description joins Content and Feedback with a blank line.
    const QJsonArray all{
        expected(7, QStringLiteral("季度报告：汇总华东、华南和华北三个区域的销售数字并交经理审阅"),
                 QStringLiteral("Content: 第一行\n第二行，含逗号;分号\n\nFeedback: done; see the sheet"), due,
                 "NEEDS-ACTION", 1, {QStringLiteral("Urgent"), QStringLiteral("On hold")}),
        expected(8, QStringLiteral("会議の準備をする"), QStringLiteral("Content: 資料\n\nFeedback: done; see the sheet"),
                 due.addDays(20), "COMPLETED", 9, {QStringLiteral("Low")}),
    };
    QFile json(dir.filePath(QStringLiteral("expected.json")));
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(QJsonDocument(all).toJson());
    json.close();

    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    // SYSTEM_PYTHON and CHECK_CALENDAR come from the build as string macros; the script's exit
    // code tells whether every field matched, and its merged output is printed when one did not.
    python.start(QStringLiteral(SYSTEM_PYTHON),
                 {QStringLiteral(CHECK_CALENDAR), QStringLiteral("folder"), dir.path(), json.fileName()});
    // Python is given up to 60 seconds to start and finish.
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAll().toStdString();
}

TEST(CalendarExport, SavingReplacesTheFileOrSaysWhyNot)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plans.ics"));
    QString error;
    // The second save onto the same path must replace the old bytes, not add to them.
    ASSERT_TRUE(calendarexport::save(path, "old", &error));
    ASSERT_TRUE(calendarexport::save(path, "new", &error));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "new");
    // The fresh temporary directory has no "missing" folder, so save fails and fills error.
    EXPECT_FALSE(calendarexport::save(dir.filePath(QStringLiteral("missing/plans.ics")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
