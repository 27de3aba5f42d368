// Draws the server's windows over a small organisation and writes them as PNG files:
//   server_screenshots LANGUAGE_BASE PREFIX
// Run under a display with a tray host (scripts/server-screenshots.sh).
#include "branchform.h"
#include "branchtree.h"
#include "employeeform.h"
#include "fdept.h"
#include "mainform.h"

#include "testserver.h"

#include "passwords.h"
#include "serverdatabase.h"
#include "texts.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>
#include <QThread>
#include <QTreeWidget>

#include <cstdio>

namespace {

// Localised fixture data. A department's id is its index plus one, and each user row is split on
// '|' into its four fields.
struct Names {
    QStringList departments; // 1 top, 2 and 3 below 1, 4 below 2, 5 top
    QStringList jobs, levels, sendRights;
    QStringList users; // code|name|department|job
};

// Both Chinese bases share one set of texts, and every other base gets the English set. Each set
// has five departments, four jobs, three levels, three send rights and six users.
Names namesFor(int base)
{
    if (base == texts::SimplifiedChinese || base == texts::TraditionalChinese) {
        return {
            {QStringLiteral("总经理办公室"), QStringLiteral("研发中心"), QStringLiteral("财务部"),
             QStringLiteral("测试组"), QStringLiteral("市场部")},
            {QStringLiteral("总经理"), QStringLiteral("部门经理"), QStringLiteral("工程师"), QStringLiteral("会计")},
            {QStringLiteral("本人"), QStringLiteral("本部门"), QStringLiteral("全公司")},
            {QStringLiteral("不能发送"), QStringLiteral("本部门"), QStringLiteral("全公司")},
            {QStringLiteral("wangfang|王芳|2|2"), QStringLiteral("lijun|李军|2|3"), QStringLiteral("zhaolei|赵磊|2|3"),
             QStringLiteral("chenjing|陈静|3|4"), QStringLiteral("liuyang|刘洋|1|1"),
             QStringLiteral("sunli|孙丽|4|3")}};
    }
    return {{QStringLiteral("Head Office"), QStringLiteral("Engineering"), QStringLiteral("Finance"),
             QStringLiteral("Quality"), QStringLiteral("Sales")},
            {QStringLiteral("Director"), QStringLiteral("Manager"), QStringLiteral("Engineer"),
             QStringLiteral("Accountant")},
            {QStringLiteral("Own plans"), QStringLiteral("Department"), QStringLiteral("Everybody")},
            {QStringLiteral("Cannot send"), QStringLiteral("Department"), QStringLiteral("Everybody")},
            {QStringLiteral("agreen|Alice Green|2|2"), QStringLiteral("bmoore|Brian Moore|2|3"),
             QStringLiteral("cwu|Chen Wu|2|3"), QStringLiteral("dlopez|Diana Lopez|3|4"),
             QStringLiteral("ehart|Edward Hart|1|1"), QStringLiteral("fkim|Fiona Kim|4|3")}};
}

void seed(DbContext &db, const Names &names)
{
    // parents[i] is the parent of department i + 1: departments 2 and 3 go under 1, 4 goes under
    // 2, and 1 and 5 are top-level.
    const int parents[] = {0, 1, 1, 2, 0};
    for (int i = 0; i < names.departments.size(); ++i)
        db.exec(QStringLiteral("INSERT INTO TDept (DeptID,PID,DeptName,OrderNumber,isDel) VALUES (?,?,?,?,0)"),
                {i + 1, parents[i], names.departments[i], i + 1});
    // Inserts the rows with ids counted from 1 in list order.
    const auto list = [&db](const char *statement, const QStringList &rows) {
        for (int i = 0; i < rows.size(); ++i)
            db.exec(QString::fromLatin1(statement), {i + 1, rows[i]});
    };
    list("INSERT INTO TJob (JOBID,JOBName) VALUES (?,?)", names.jobs);
    // TLevel and TSend are emptied first, so the ids starting at 1 written below do not meet rows
    // already there.
    db.exec(QStringLiteral("DELETE FROM TLevel"));
    db.exec(QStringLiteral("DELETE FROM TSend"));
    list("INSERT INTO TLevel (LevelID,LevelName) VALUES (?,?)", names.levels);
    list("INSERT INTO TSend (SendID,SendName) VALUES (?,?)", names.sendRights);
    for (int i = 0; i < names.users.size(); ++i) {
        const QStringList user = names.users[i].split(u'|');
        // Every user gets level 2, send right 2, board 1, position index + 1 and the password
        // "pw". For example, "lijun|李军|2|3" becomes user 2 in department 2 with job 3.
        db.exec(
            QStringLiteral(
                "INSERT INTO TUser (UserID,DeptID,UserName,UserCode,Psw,JobID,LevelID,SendID,BoardID,IsDel,ThePosition) "
                "VALUES (?,?,?,?,?,?,2,2,1,0,?)"),
            {i + 1, user[2].toInt(), user[1], user[0], passwords::hash(QStringLiteral("pw")), user[3].toInt(), i + 1});
    }
}

// Twenty rounds of event processing with 25 ms sleeps, about half a second, so layout and painting
// finish before a grab.
void settle()
{
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(25);
    }
}

// The widget is shown and raised before grab renders it. A failed write is only reported on
// stderr, and the run goes on.
void save(QWidget *widget, const QString &file)
{
    widget->show();
    widget->raise();
    settle();
    if (!widget->grab().save(file))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: server_screenshots LANGUAGE_BASE PREFIX\n");
        // Exit code 2 means bad arguments; 1 means the server could not be made or started.
        return 2;
    }
    // A base that is not a number becomes 0.
    const int base = QString::fromLocal8Bit(argv[1]).toInt();
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const Names names = namesFor(base);

    TestServer::Options options;
    options.languageBase = base;
    QString reason;
    auto server = TestServer::create(options, &reason);
    // The || chain short-circuits: the schema is prepared only once the server exists, and seeding
    // happens only after that. reason is filled only by create.
    if (!server || !server->database().prepareSchema() || !server->runSql([&](DbContext &db) { seed(db, names); })) {
        std::fprintf(stderr, "no server: %s\n", qPrintable(reason));
        return 1;
    }
    QString error;
    if (!server->start(&error)) {
        std::fprintf(stderr, "the server did not start: %s\n", qPrintable(error));
        return 1;
    }
    // Two users online, so that the counts show something.
    TestClient first, second;
    // Logs in the first two fixture users with "pw". Neither the connection nor the login is
    // checked.
    for (auto [client, index] : {std::pair{&first, 0}, std::pair{&second, 1}}) {
        client->connectTo(server->port());
        client->login(TestClient::loginRecord(names.users[index].section(u'|', 0, 0), QStringLiteral("pw")));
    }

    TMainForm form(server->control(), base);
    form.showInTray();
    form.move(40, 40);
    settle();
    QThread::msleep(1100);
    save(&form, prefix + QStringLiteral("main-running.png"));
    // Window id 0 grabs the whole primary screen, which also shows the tray icon.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(prefix + QStringLiteral("desktop.png"));
    save(form.PopMenuTray, prefix + QStringLiteral("tray-menu.png"));
    // Hidden again after its grab, so it does not cover the next windows.
    form.PopMenuTray->hide();

    {
        // Scoped so the window and its dialogs are gone before the server is stopped below.
        TFDept window(server->control(), base, &form);
        window.move(80, 60);
        // Selecting department 2 lists its users, and the first of them is selected for the
        // picture.
        window.selectBranch(2);
        window.TVBranchs->expandAll();
        if (window.LVUsers->topLevelItemCount() > 0)
            window.LVUsers->topLevelItem(0)->setSelected(true);
        save(&window, prefix + QStringLiteral("admin-departments.png"));
        // Each entry pairs a tab sheet with its list and the file its grab goes to.
        const struct {
            QWidget *sheet;
            QTreeWidget *view;
            const char *name;
        } sheets[] = {{window.TSJobs, window.LVJobs, "admin-jobs.png"},
                      {window.TSLevels, window.LVLevels, "admin-levels.png"},
                      {window.tsSend, window.lvSend, "admin-send.png"}};
        for (const auto &sheet : sheets) {
            window.PageControl1->setCurrentWidget(sheet.sheet);
            // The second row is selected only when the list has one.
            if (sheet.view->topLevelItemCount() > 1)
                sheet.view->topLevelItem(1)->setSelected(true);
            save(&window, prefix + QLatin1String(sheet.name));
        }

        // The branch dialog opens prefilled with the second department's name.
        TBranchForm branch(base, texts::text(base, 355), names.departments[1], &window);
        save(&branch, prefix + QStringLiteral("branch-form.png"));

        TEmployeeForm::Lists lists;
        for (int i = 0; i < names.jobs.size(); ++i)
            lists.jobs.append({i + 1, names.jobs[i]});
        for (int i = 0; i < names.levels.size(); ++i)
            lists.levels.append({i + 1, names.levels[i]});
        for (int i = 0; i < names.sendRights.size(); ++i)
            lists.sendRights.append({i + 1, names.sendRights[i]});
        TEmployeeForm employee(base, texts::text(base, 348), lists, true, &window);
        const QStringList user = names.users[1].split(u'|');
        // Fills the employee dialog with the second fixture user's code and name under id 2.
        employee.setUser({2, user[0], user[1], 2, 3, 2, 2, 1});
        save(&employee, prefix + QStringLiteral("employee-form.png"));
    }

    // Stops the server so the last grab shows the main window in its stopped state.
    form.SBStopClick();
    save(&form, prefix + QStringLiteral("main-stopped.png"));
    return 0;
}
