#include "servercontrol.h"
#include "serverlog.h"

#include "serverconfig.h"
#include "texts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QSocketNotifier>

#include <csignal>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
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

} // namespace

int main(int argc, char *argv[])
{
    limitMallocArenas();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tarnly(Server)"));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("Folder of Server.ini, Logs, FILES and the database."),
                                       QStringLiteral("folder"), QCoreApplication::applicationDirPath());
    const QCommandLineOption headlessOption(QStringLiteral("headless"), QStringLiteral("Run without window and tray."));
    parser.addOptions({dirOption, headlessOption});
    parser.process(app);

    // One server per machine: a second copy ends at once, silently.
    QLockFile instanceLock(QDir(QDir::tempPath()).filePath(QStringLiteral("Dezevezaza.lock")));
    if (!instanceLock.tryLock(0))
        return 0;

    raiseFileLimit();
    const QString folder = QDir(parser.value(dirOption)).absolutePath();
    // Headless: no window and no tray, and the log also goes to standard error.
    const bool headless = parser.isSet(headlessOption) || !hasDisplay();

    ServerLog log(folder);
    log.setMirrorToStderr(headless);
    const TServerConfig config = TServerConfig::load(TServerConfig::iniPath(folder));
    ServerControl control(config, texts::systemLanguageBase(), log);

    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe);
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&] {
        signalNotifier.setEnabled(false);
        control.stop(true);
        app.quit();
    });
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    control.start();
    return app.exec();
}
