/*
 * Starts the client. With --prepare-login it only stores the server, port, login and a password
 * read from standard input, then exits. Otherwise it routes termination signals into a normal
 * quit, builds the core and installs the translation for the core's language. It then wires the
 * board and lets each window module register its windows in the shared context before the wiring
 * starts and the event loop runs.
 */
#include "announcementwindows.h"
#include "boardwiring.h"
#include "calendarwindows.h"
#include "clientapplication.h"
#include "clientcore.h"
#include "colourwindows.h"
#include "filewindows.h"
#include "messagewindows.h"
#include "planwindows.h"
#include "settingswindows.h"
#include "qttranslation.h"
#include "termination.h"
#include "texts.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>

namespace {

// Prepares the settings of this user for an automatic login: server, account and the remembered
// password (read from standard input, never from the command line).
int prepareLogin(const QStringList &arguments)
{
    // Exactly three positional arguments are accepted; any other count is a usage error with exit
    // status 2, the same status as a bad port.
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: Client --prepare-login HOST PORT LOGIN  (password on standard input)\n");
        return 2;
    }
    bool ok = false;
    const int port = arguments[1].toInt(&ok);
    // toInt fails on non-digits, and values such as 0 or 70000 fall outside 1..65535, so each is
    // rejected before any setting is touched.
    if (!ok || port <= 0 || port > 65535) {
        std::fprintf(stderr, "Client: %s is not a port\n", qPrintable(arguments[1]));
        return 2;
    }
    QTextStream in(stdin);
    // Only one line is read and its newline is not part of the password; an empty input stores an
    // empty password.
    const QString password = in.readLine();
    ClientSettings settings;
    settings.setHostName(arguments[0]);
    settings.setServerPort(port);
    settings.setUserName(arguments[2]);
    settings.setPassword(password);
    settings.setSavePass(true);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    ClientApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption prepare(
        QStringLiteral("prepare-login"),
        QStringLiteral("Remember server, port and login (password on standard input) and exit."));
    parser.addOption(prepare);
    parser.addPositionalArgument(QStringLiteral("arguments"), QStringLiteral("HOST PORT LOGIN with --prepare-login"));
    // process() handles --help itself and ends the program on unknown options, so the checks below
    // only see parsed input.
    parser.process(app);
    if (parser.isSet(prepare))
        return prepareLogin(parser.positionalArguments());

    platform::quitOnTerminationSignals(app);
    ClientCore core;
    common::installQtTranslation(app, core.language());
    BoardWiring wiring(core);
    shell::ShellContext context = wiring.windowContext();
    // Every module adds its windows to the same context, and all of them are registered before the
    // wiring starts and the event loop runs.
    for (const auto registerWindows :
         {settingsui::registerWindows, colourui::registerWindows, filesui::registerWindows, messagesui::registerWindows,
          plansui::registerWindows, calendarui::registerWindows, announcementsui::registerWindows})
        registerWindows(context);
    wiring.start();
    return app.exec();
}
