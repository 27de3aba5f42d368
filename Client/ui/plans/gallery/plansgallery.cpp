// Pictures of the plan windows for scripts/screenshots.sh: a client of its own logs in with its
// remembered password, opens a plan it published (PUBLISHED-ID) and one it was given
// (ASSIGNED-ID), the plan query and its answer, and the status statistics, and saves each as
// OUTDIR/<subject>-<lang>.png.
#include "clientcore.h"
#include "planwindows.h"
#include "shellcontext.h"
#include "tfquery.h"
#include "tfquerycon.h"
#include "windowopeners.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFont>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

using shell::WindowOpeners;

// Each step opens one window by doing what the user does; the window that opens is saved.
struct Step {
    // The subject names the saved picture, and it is also printed when the step's window never
    // comes.
    QString subject;
    std::function<void()> act;
};

// The steps run one at a time. next() starts a step and sets m_waiting, the first window that
// opens clears it and is saved, and saving moves m_index on and schedules the next step.
class Gallery : public QObject
{
public:
    Gallery(ClientCore &core, WindowOpeners &openers, QString out, QString lang, int published, int assigned)
        : m_openers(openers)
        , m_out(std::move(out))
        , m_lang(std::move(lang))
    {
        // The fourth step clicks the TFQuery that opened() kept during the third, so these two
        // steps must stay in this order.
        m_steps = {
            {QStringLiteral("plan-editor-publisher"), [&core, published] { core.sendPlanInfo(published); }},
            {QStringLiteral("plan-editor-assignee"), [&core, assigned] { core.sendPlanInfo(assigned); }},
            {QStringLiteral("plan-query"), [&openers] { openers.open(shell::Window::TFQuery); }},
            {QStringLiteral("plan-query-results"), [this] { m_query->Button1Click(); }},
            {QStringLiteral("status-statistics"),
             [this] {
                 // Opening the statistics dialog does not finish this step, since opened() ignores
                 // it. The step waits for the window that the query's answer opens.
                 auto *query = qobject_cast<::TFQueryCon *>(m_openers.open(shell::Window::TFQueryCon));
                 // The cast gives null when nothing opens or another type comes back. No query is
                 // then sent, and the timeout skips the step.
                 if (query)
                     query->queryClick();
             }},
        };
        connect(&openers, &WindowOpeners::opened, this, &Gallery::opened);
    }

    void next()
    {
        if (m_index >= m_steps.size()) {
            QCoreApplication::quit();
            return;
        }
        m_waiting = true;
        m_steps[m_index].act();
        // A step whose window never came is skipped.
        QTimer::singleShot(8000, this, [this, index = m_index] {
            // A timer left from a step that already finished sees m_index moved on and does
            // nothing. For example, if step 0's window was saved after 2 seconds, step 0's timer
            // at 8 seconds finds m_index at 1 and ignores it.
            if (m_waiting && m_index == index) {
                std::fprintf(stderr, "plansgallery: no window for %s\n", qPrintable(m_steps[index].subject));
                ++m_index;
                next();
            }
        });
    }

private:
    void opened(shell::Window name, QWidget *window)
    {
        // Windows that open while no step is waiting are not saved.
        if (!m_waiting || name == shell::Window::TFQueryCon)
            return;
        m_waiting = false;
        // The query is kept for the next step, and its range is set to begin a month back.
        if (auto *query = qobject_cast<TFQuery *>(window)) {
            m_query = query;
            query->fromDate()->setDate(QDate::currentDate().addMonths(-1));
        }
        window->move(40, 40);
        // The 900 ms wait lets the window lay out and paint before it is grabbed.
        QTimer::singleShot(900, this, [this, window] {
            const QString path = m_out + u'/' + m_steps[m_index].subject + u'-' + m_lang + QStringLiteral(".png");
            window->grab().save(path);
            std::printf("screenshots: %s\n", qPrintable(path));
            // The query window stays open because the next step presses its OK button.
            if (window != m_query)
                window->close();
            ++m_index;
            QTimer::singleShot(300, this, [this] { next(); });
        });
    }

    WindowOpeners &m_openers;
    QString m_out;
    QString m_lang;
    QList<Step> m_steps;
    TFQuery *m_query = nullptr;
    int m_index = 0;
    bool m_waiting = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Qt keys stored application settings by these two names, so they must match the client's.
    QCoreApplication::setOrganizationName(QStringLiteral("Vellum"));
    QCoreApplication::setApplicationName(QStringLiteral("Client"));
    const QStringList args = app.arguments();
    // Five arguments are the program name plus the four listed in the usage line.
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: plansgallery OUTDIR zh|en PUBLISHED-ID ASSIGNED-ID\n");
        return 2;
    }
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
    ClientCore core;
    QWidget owner;
    WindowOpeners openers(&owner);
    shell::ShellContext context{openers, core};
    plansui::registerWindows(context);
    // toInt gives 0 for an id that is not a number.
    Gallery gallery(core, openers, args.at(1), args.at(2), args.at(3).toInt(), args.at(4).toInt());
    // The single-shot connection makes a later login start no second run; the first step waits 1.5
    // seconds after login.
    QObject::connect(
        &core, &ClientCore::loggedIn, &app, [&] { QTimer::singleShot(1500, &gallery, &Gallery::next); },
        Qt::SingleShotConnection);
    // After 30 seconds the program quits whether or not login came or all steps finished.
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);
    core.start();
    return app.exec();
}
