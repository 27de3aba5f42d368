// Pictures of the announcement windows for scripts/screenshots.sh: a client of its own logs in
// with its remembered password, writes an announcement to two departments, then queries the
// announcements and saves each window as OUTDIR/<subject>-<lang>.png.
#include "announcementwindows.h"
#include "shellcontext.h"
#include "clientcore.h"
#include "clientstore.h"
#include "tfboard.h"
#include "tfboardquerycon.h"
#include "windowopeners.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>

namespace {

// Drives the pictures in order: the editor, then the query window, then the results window, whose
// picture quits the program.
class Gallery : public QObject
{
public:
    Gallery(ClientCore &core, shell::WindowOpeners &openers, QString out, QString lang)
        : m_core(core)
        , m_openers(openers)
        , m_out(std::move(out))
        , m_lang(std::move(lang))
    {
        // The results window opens from the core's answer rather than from this class, so it is
        // caught through the openers' opened signal.
        connect(&openers, &shell::WindowOpeners::opened, this, [this](shell::Window name, QWidget *window) {
            if (name == shell::Window::TFBoardPrint)
                shoot(window, QStringLiteral("announcement-query-results"), [] { QCoreApplication::quit(); });
        });
    }

    void start()
    {
        // Relies on the TFBoard factory returning a window for an empty argument.
        auto *editor = static_cast<TFBoard *>(m_openers.open(shell::Window::TFBoard));
        fillEditor(*editor);
        shoot(editor, QStringLiteral("announcement-editor"), [this] { query(); });
    }

private:
    void fillEditor(TFBoard &editor)
    {
        const bool zh = m_lang == QLatin1String("zh");
        // Selects the audience with tag 3 as a click on its radio would, before the recipients are
        // set, so that they are held for that audience.
        editor.bsSkinCheckRadioBox1Click(3);
        QVector<int> ids;
        QStringList names;
        // Skips the first branch and takes up to the next two as recipients.
        for (const Branch &branch : m_core.store().Branchs().mid(1, 2)) {
            ids.append(branch.ID);
            names.append(branch.Name.text());
        }
        editor.setRecipients(ids, names);
        editor.titleEdit()->setText(zh ? QStringLiteral("季度总结会议") : QStringLiteral("Quarterly review meeting"));
        editor.contentEdit()->setPlainText(
            zh ? QStringLiteral(
                "各位同事：\n本周五下午三点在三楼会议室召开季度总结会议，请提前准备好各部门的工作汇报。")
               : QStringLiteral("Dear colleagues,\nthe quarterly review takes place on Friday at 3 pm in the meeting "
                                "room on the third floor. Please bring your department's report."));
        // Two days ahead, so the reminder date differs from the default of today.
        editor.hintDate()->setDate(QDate::currentDate().addDays(2));
    }

    void query()
    {
        auto *query = static_cast<TFBoardQueryCon *>(m_openers.open(shell::Window::TFBoardQueryCon));
        // The query is started only after its picture is taken, so the picture shows the form
        // before the search runs.
        shoot(query, QStringLiteral("announcement-query"), [query] { query->bsSkinButton1Click(); });
        // Without an answer there is no result window to wait for.
        QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
    }

    // Moves the window to a fixed place and grabs it 900 ms later, giving it time to lay out and
    // paint; OUTDIR /tmp/shots with en gives /tmp/shots/announcement-editor-en.png.
    void shoot(QWidget *window, const QString &subject, std::function<void()> then)
    {
        window->move(40, 40);
        QTimer::singleShot(900, this, [this, window, subject, then] {
            const QString path = m_out + u'/' + subject + u'-' + m_lang + QStringLiteral(".png");
            window->grab().save(path);
            // The path is flushed to standard output at once, so a script reading the pipe sees
            // each picture as soon as it is saved.
            std::printf("screenshots: %s\n", qPrintable(path));
            std::fflush(stdout);
            then();
        });
    }

    ClientCore &m_core;
    shell::WindowOpeners &m_openers;
    QString m_out;
    QString m_lang;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Qt keys per-application settings and data paths on these two names.
    QCoreApplication::setOrganizationName(QStringLiteral("Vellum"));
    QCoreApplication::setApplicationName(QStringLiteral("Client"));
    const QStringList args = app.arguments();
    // The program name plus OUTDIR and the language code.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: announcementgallery OUTDIR zh|en\n");
        return 2;
    }
    ClientCore core;
    QWidget owner;
    shell::WindowOpeners openers(&owner);
    // The board's default font, as the client hands it to its windows.
    openers.userFont = [] { return QFont(QStringLiteral("Noto Sans CJK SC"), 9); };
    shell::ShellContext context{openers, core};
    announcementsui::registerWindows(context);
    Gallery gallery(core, openers, args.at(1), args.at(2));
    // Single-shot, so only the first login starts a run; the gallery starts 1.5 s after it.
    QObject::connect(
        &core, &ClientCore::loggedIn, &app, [&] { QTimer::singleShot(1500, &gallery, [&] { gallery.start(); }); },
        Qt::SingleShotConnection);
    // A busy machine may take long to log in; without a login there is nothing to show.
    QTimer::singleShot(120000, &app, [] {
        std::fprintf(stderr, "announcementgallery: no login, no pictures\n");
        QCoreApplication::exit(1);
    });
    // The 120 s timer is not stopped by a login, so the whole run must finish within it or the
    // program exits with status 1.
    core.start();
    return app.exec();
}
