#include "localzone.h"
#include "servercontrol.h"
#include "serverlog.h"

#include "admincommand.h"
#include "admintexts.h"
#include "liveorganisation.h"
#include "serverpeer.h"

#include "mainform.h"

#include "serverconfig.h"
#include "serverdatabase.h"
#include "texts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

// The handler only passes the signal's number on; the main thread acts on it.
void onSignal(int number)
{
    const char byte = char(number);
    [[maybe_unused]] const ssize_t ignored = ::write(signalPipe[1], &byte, 1);
}

// Every client holds a socket; allow as many as the system lets this process have.
void raiseFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// A thread per client: without a cap every busy thread gets a malloc arena of its own, and each
// arena keeps the memory its thread freed.
void limitMallocArenas()
{
    mallopt(M_ARENA_MAX, 2);
}

bool hasDisplay()
{
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// Where the "admin" subcommand begins, -1 when there is none; the value of --dir is skipped.
qsizetype adminIndex(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--dir"))
            ++i;
        else if (arguments[i] == QLatin1String("admin"))
            return i;
    }
    return -1;
}

int runAdmin(int argc, char *argv[], const QString &folder, const QStringList &arguments)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTextStream in(stdin);
    AdminCommand command(folder, texts::systemLanguageBase(), out, err);
    return command.run(arguments, in);
}

} // namespace

int main(int argc, char *argv[])
{
    limitMallocArenas();
    pinLocalTimeZone();
    const QStringList arguments = argumentsOf(argc, argv);
    const qsizetype adminAt = adminIndex(arguments);

    QCommandLineParser parser;
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help."));
    const QCommandLineOption dirOption(QStringLiteral("dir"),
                                       QStringLiteral("Folder of Server.ini, Logs, FILES and the database."),
                                       QStringLiteral("folder"));
    const QCommandLineOption headlessOption(QStringLiteral("headless"), QStringLiteral("Run without window and tray."));
    parser.addOptions({helpOption, dirOption, headlessOption});
    const bool parsed =
        parser.parse(adminAt < 0 ? arguments : arguments.mid(0, adminAt)) && parser.positionalArguments().isEmpty();
    const QString help = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("Server"))
        + u'\n' + AdminCommand::helpText();
    if (!parsed) {
        const QString error = parser.errorText().isEmpty()
            ? QStringLiteral("unexpected argument: ") + parser.positionalArguments().join(u' ')
            : parser.errorText();
        std::fprintf(stderr, "%s\n\n%s", qPrintable(error), qPrintable(help));
        return AdminCommand::Usage;
    }
    if (parser.isSet(helpOption)) {
        std::printf("%s", qPrintable(help));
        return 0;
    }
    const QString programFolder =
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
    const QString folder = QDir(parser.isSet(dirOption) ? parser.value(dirOption) : programFolder).absolutePath();
    // The administration works on the folder's database directly, beside a running server.
    if (adminAt >= 0)
        return runAdmin(argc, argv, folder, arguments.mid(adminAt + 1));

    // Headless: no window and no tray, and the log also goes to standard error.
    bool headless = parser.isSet(headlessOption) || !hasDisplay();
    // A display that cannot be reached leaves the server headless instead of ending it.
    if (!headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb;offscreen");
    std::unique_ptr<QCoreApplication> app =
        headless ? std::make_unique<QCoreApplication>(argc, argv) : std::make_unique<QApplication>(argc, argv);
    headless = headless || QGuiApplication::platformName() == QLatin1String("offscreen");
    QCoreApplication::setApplicationName(QStringLiteral("Tarnly(Server)"));

    // One server per machine: a second copy ends at once, silently.
    QLockFile instanceLock(QDir(QDir::tempPath()).filePath(QStringLiteral("Dezevezaza.lock")));
    if (!instanceLock.tryLock(0))
        return 0;
    // Names this process to the command-line administration of the folder.
    QLockFile folderLock(serverpeer::lockPath(folder));
    folderLock.tryLock(0);

    raiseFileLimit();
    ServerLog log(folder);
    log.setMirrorToStderr(headless);
    const TServerConfig config = TServerConfig::load(TServerConfig::iniPath(folder));
    const int languageBase = texts::systemLanguageBase();
    ServerControl control(config, languageBase, log);
    LiveOrganisation organisation(
        control.context(), [&control](const DbOperation &operation) { return control.database().runMain(operation); });

    std::unique_ptr<TMainForm> window;
    if (!headless)
        window = std::make_unique<TMainForm>(control, languageBase);

    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe);
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, app.get(), [&] {
        char number = 0;
        if (::read(signalPipe[0], &number, 1) != 1)
            return;
        if (number == SIGHUP) {
            // The command-line administration changed the organisation.
            if (control.isRunning() && organisation.reload())
                log.write(texts::text(languageBase, adminText::Reloaded));
            return;
        }
        signalNotifier.setEnabled(false);
        control.stop(true);
        QCoreApplication::quit();
    });
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    std::signal(SIGHUP, onSignal);

    if (window && !window->showInTray())
        log.write(texts::text(languageBase, adminText::NoTray));
    control.start();
    return app->exec();
}
