/*
 * Runs the search and statistics dialogs against a server holding three plans from boss to ann,
 * one of them in progress. A query dialog closes on its button, and the answer opens a result
 * window through the registered window openers. Each test therefore registers the plansui windows
 * first and then finds the result by its shell::Window kind. The plan result list is then sorted,
 * exported to a workbook, printed to PDF and double-clicked to open a plan.
 */
#include "planeditor.h"
#include "planquery.h"
#include "planserver.h"
#include "planwindows.h"
#include "shellcontext.h"
#include "resultlist.h"
#include "tfplanprint.h"
#include "tfquery.h"
#include "tfquerycon.h"
#include "windowopeners.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Reads the shared-strings part of an xlsx file by running unzip. If unzip is missing or does not
// finish within 30 seconds, the output is empty and the content checks fail.
QString workbookStrings(const QString &path)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/sharedStrings.xml")});
    unzip.waitForFinished(30000);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

class PlanQueryWindows : public PlanServer
{
protected:
    void SetUp() override
    {
        PlanServer::SetUp();
        if (HasFatalFailure())
            return;
        // Three plans of boss for ann today, the middle one already in progress.
        for (const char *title : {"b-周报", "c-月报", "a-年报"}) {
            TCBPlanAll plan = plans::newPlan();
            PlanDraft draft;
            draft.day = QDate::currentDate();
            draft.time = QTime(9, 0);
            draft.title = QString::fromUtf8(title);
            draft.content = QStringLiteral("内容");
            const Employee *me = clients[Boss]->Me();
            plan = plans::fillPlan(plan, draft, *me);
            plan.CBPlan.ToID = 2;
            plan.CBPlan.ToName.set(QStringLiteral("ann"));
            ASSERT_TRUE(clients[Boss]->sendPlan(plan));
        }
        ASSERT_TRUE(processEventsUntil([&] { return boards[Ann].size() == 3; }));
        // Ann marks her second received plan as in progress; TypeID -2 matches what fillPlan sets
        // on an existing plan. The wait below holds until boss's view shows the change.
        TCBPlanAll doing = planInfo(Ann, boards[Ann][1].id);
        doing.CBPlan.Status = plans::InProgress;
        doing.CBPlan.TypeID = -2;
        ASSERT_TRUE(clients[Ann]->sendUpdatePlan(doing));
        ASSERT_TRUE(
            processEventsUntil([&] { return planInfo(Boss, doing.CBPlan.id).CBPlan.Status == plans::InProgress; }));
    }
    using PlanDraft = plans::PlanDraft;
};

TEST_F(PlanQueryWindows, TheAnswerOpensASortableExportablePrintableList)
{
    shell::WindowOpeners openers;
    shell::ShellContext context{openers, clients[Boss].core()};
    plansui::registerWindows(context);
    TFQuery query(clients[Boss].core());
    // The form defaults to the last 30 days and any status.
    EXPECT_EQ(query.fromDate()->date(), QDate::currentDate().addDays(-30));
    EXPECT_EQ(query.toDate()->date(), QDate::currentDate());
    EXPECT_EQ(query.form().status, -1);
    query.eToName()->setText(QStringLiteral(" ann "));
    query.Button1Click();
    ASSERT_TRUE(closedWith(query));
    ASSERT_TRUE(processEventsUntil([&] { return openers.openWindows(shell::Window::PlanPrint).size() == 1; }));
    auto *results = qobject_cast<TFPlanPrint *>(openers.openWindows(shell::Window::PlanPrint).first());
    ASSERT_NE(results, nullptr);
    ResultList *list = results->list();
    ASSERT_EQ(list->rowCount(), 3);

    const auto titles = [list] {
        QStringList shown;
        for (const QStringList &row : list->shownRows())
            shown.append(row[2]);
        return shown;
    };
    // The first sort on a column is ascending and the second is descending.
    list->sortByColumn(2);
    EXPECT_EQ(titles(), (QStringList{"a-年报", "b-周报", "c-月报"}));
    list->sortByColumn(2);
    EXPECT_EQ(titles(), (QStringList{"c-月报", "b-周报", "a-年报"}));
    EXPECT_EQ(list->shownRows()[1][4], clients[Boss]->text(28));

    QTemporaryDir dir;
    // The callback returns true for any string it is given, and the export must yield a file path.
    const ExportOutcome exported = results->exportTo(dir.path(), [](const QString &) { return true; });
    ASSERT_FALSE(exported.path.isEmpty());
    const QString cells = workbookStrings(exported.path);
    // The workbook must contain texts 93, 263 and 29, a title and the plan content.
    for (const QString &expected : {clients[Boss]->text(93), clients[Boss]->text(263), QStringLiteral("c-月报"),
                                    clients[Boss]->text(29), QStringLiteral("内容")})
        EXPECT_TRUE(cells.contains(expected)) << expected.toStdString();

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("plans.pdf")));
    results->print(printer);
    // A non-empty PDF shows that print produced output.
    EXPECT_GT(QFile(dir.filePath(QStringLiteral("plans.pdf"))).size(), 0);

    // A double-click asks for the plan of that line and opens it.
    QTreeWidgetItem *top = list->view()->topLevelItem(0);
    // After the descending sort the top row is "c-月报", so the plan info that arrives for boss must
    // carry that title.
    emit list->view()->itemDoubleClicked(top, 0);
    ASSERT_TRUE(processEventsUntil([&] { return openers.openWindows(shell::Window::PlanShown).size() == 1; }));
    EXPECT_EQ(infos[Boss].last().CBPlan.Title.text(), QStringLiteral("c-月报"));
}

TEST_F(PlanQueryWindows, StatisticsCountEachPersonsPlans)
{
    shell::WindowOpeners openers;
    shell::ShellContext context{openers, clients[Boss].core()};
    plansui::registerWindows(context);
    for (const bool useDates : {false, true}) {
        SCOPED_TRACE(useDates ? "dates" : "no dates");
        TFQueryCon query(clients[Boss].core());
        EXPECT_FALSE(query.cbBegin()->isChecked());
        // The statistics form starts unticked, with its end date set to tomorrow.
        EXPECT_EQ(query.toDate()->date(), QDate::currentDate().addDays(1));
        query.cbBegin()->setChecked(useDates);
        query.eToName()->setText(QStringLiteral("ann"));
        query.queryClick();
        ASSERT_TRUE(closedWith(query));
        ASSERT_TRUE(processEventsUntil([&] { return !openers.openWindows(shell::Window::PlanStatus).isEmpty(); }));
        QWidget *window = openers.openWindows(shell::Window::PlanStatus).first();
        auto *status = qobject_cast<TFPlanStatus *>(window);
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->windowTitle(), clients[Boss]->text(281));
        const QList<QStringList> rows = status->list()->shownRows();
        ASSERT_EQ(rows.size(), 1);
        // The first column is skipped. For ann the counts read 2 to do, 1 in progress, 0 done, 0
        // stopped and 3 in all, with or without dates, since all three plans are dated today.
        EXPECT_EQ(rows[0].mid(1), (QStringList{"ann", "2", "1", "0", "0", "3"}));
        // The window is deleted at the end of each round, before the next query opens another.
        delete window;
    }
}

} // namespace
