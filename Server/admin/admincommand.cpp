/*
 * Runs one administration command from the command line. Site commands go straight to SiteCommand;
 * anything else is parsed by AdminArguments into a plan. Before the plan runs, the folder's
 * configuration is loaded, the database schema is prepared, and an OrganisationAdmin is built over
 * the main database, with AdminOutput printing the results. A needed password is read from
 * standard input before execution. After a successful change, the id is printed and a running
 * server is asked to reload. The return value is one of the ExitCode values: Done, Refused or
 * Usage.
 */
#include "admincommand.h"

#include "adminarguments.h"
#include "adminoutput.h"
#include "admintexts.h"
#include "organisationadmin.h"
#include "serverpeer.h"
#include "sitecommand.h"

#include "serverconfig.h"
#include "serverdatabase.h"
#include "serverlog.h"
#include "texts.h"

#include <QTextStream>

#include <termios.h>
#include <unistd.h>

namespace {

// One line from standard input; on a terminal without echo.
QString readPassword(QTextStream &in, QTextStream &err)
{
    // Only a terminal gets a prompt and loses its echo; piped input is read as it comes, with no
    // prompt.
    const bool terminal = ::isatty(STDIN_FILENO);
    termios saved{};
    if (terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
        // The prompt goes to the error stream, so standard output carries only the command's
        // results.
        err << texts::text(texts::systemLanguageBase(), adminText::Password) << ' ' << Qt::flush;
        termios quiet = saved;
        // Only ECHO is cleared and canonical mode stays on, so readLine still receives one whole
        // line ending at Enter.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QString line = in.readLine();
    // Puts the terminal back as it was and ends the prompt's line, because the Enter that was
    // typed was not echoed.
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        err << Qt::endl;
    }
    return line;
}

} // namespace

AdminCommand::AdminCommand(QString folder, int languageBase, QTextStream &out, QTextStream &err)
    : m_out(out)
    , m_err(err)
    , m_folder(std::move(folder))
    , m_languageBase(languageBase)
{
}

// The admin usage is followed by SiteCommand's own usage, so a single help text covers both
// command sets.
QString AdminCommand::helpText()
{
    return QStringLiteral(
        "Usage: Server [--dir FOLDER] admin [--json] COMMAND\n"
        "\n"
        "  admin dept  list\n"
        "  admin dept  add NAME [--parent ID]        (no --parent or --parent 0: top level)\n"
        "  admin dept  rename ID NAME\n"
        "  admin dept  move ID PARENT                (PARENT 0: top level)\n"
        "  admin dept  delete ID                     (with its sub-departments and their users)\n"
        "  admin user  list\n"
        "  admin user  add CODE NAME --dept ID [--job ID] [--level ID] [--send ID] [--board ID]\n"
        "  admin user  edit ID [--code C] [--name N] [--job ID] [--level ID] [--send ID] [--board ID]\n"
        "  admin user  move ID DEPT\n"
        "  admin user  delete ID\n"
        "  admin user  password ID\n"
        "  admin job   list | add NAME | rename ID NAME | delete ID\n"
        "  admin level list | add NAME | rename ID NAME | delete ID\n"
        "  admin send  list                          (the message rights)\n"
        "  admin calendar token ID                   (prints the user's new feed address; the old one stops)\n"
        "  admin calendar revoke ID\n"
        "\n"
        "user add and user password read the password from standard input (one line).\n"
        "--level (plans and statistics) and --send (messages and announcements) reach:\n"
        "  1 the user's own department, 2 also every department below it, 3 everybody;\n"
        "  --send 0 sends no messages; a level of any other id sees only the user's own plans.\n"
        "--board: 1 may write announcements, 0 may not.\n"
        "Names and codes are refused when longer than their column or holding control characters.\n"
        "add prints the new id; list prints one tab-separated row per record; --json prints JSON.\n"
        "A server running on the folder is told to reload its organisation.\n"
        "Exit codes: 0 done, 1 refused (the reason on standard error), 2 usage.\n")
        + SiteCommand::helpText();
}

int AdminCommand::run(const QStringList &arguments, QTextStream &in)
{
    // Site commands are recognised before parsing, so AdminArguments never sees their words.
    if (SiteCommand::handles(arguments))
        return SiteCommand(m_folder, m_languageBase, m_out, m_err).run(arguments);
    AdminArguments args(arguments);
    if (args.wantsHelp()) {
        m_out << helpText() << Qt::flush;
        return Done;
    }
    if (!args.isValid()) {
        // The reason comes first, then the full usage, both on standard error; the exit code is 2.
        m_err << args.error() << "\n\n" << helpText() << Qt::flush;
        return Usage;
    }

    // Help and usage errors return above, before any configuration or database is opened, so they
    // work even without a usable database.
    const TServerConfig config = TServerConfig::load(TServerConfig::iniPath(m_folder));
    ServerLog log(m_folder);
    ServerDatabase database(config);
    // The sink captures log by reference; log is declared before database, so it is destroyed
    // after it and outlives every call of the sink.
    database.setLogSink([&log](const QString &line) { log.write(line); });
    // The schema is prepared before any operation runs. A failure here is reported as a refusal
    // with exit code 1.
    if (const DbResult prepared = database.prepareSchema(m_languageBase); !prepared) {
        m_err << texts::text(m_languageBase, adminText::DatabaseError) << prepared.error << Qt::endl;
        return Refused;
    }
    OrganisationAdmin admin([&database](const DbOperation &operation) { return database.runMain(operation); },
                            m_languageBase);
    AdminOutput output(m_out, args.json());
    // The calendar keys must be set before execution, because a token command builds its feed
    // address from them.
    output.setCalendar(config.calendar);

    const AdminCommandPlan plan = args.plan();
    // The password is read only when the plan needs it, and before execution starts; otherwise an
    // empty string is passed.
    const QString password = plan.needsPassword ? readPassword(in, m_err) : QString();
    const AdminResult result = plan.execute(admin, output, password);
    // A refusal and a database failure are treated alike: the message goes to standard error and
    // the exit code is 1.
    if (!result) {
        m_err << result.message << Qt::endl;
        return Refused;
    }
    // Only plans that change something print an id and notify a server; reads add nothing here.
    if (plan.changes) {
        output.changed(result.id, plan.printsId);
        // A false result is not an error: the notice is simply printed only when a server was
        // actually told.
        if (serverpeer::requestReload(m_folder))
            m_err << texts::text(m_languageBase, adminText::ServerTold) << Qt::endl;
    }
    // Flushes so that everything printed reaches the stream before the exit code is returned.
    m_out.flush();
    return Done;
}
