// Runs the file store alone until SIGINT or SIGTERM, for the benchmark script:
//   ftpstore_server PORT FOLDER USER PASSWORD
#include "ftpserver.h"

#include <QString>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s PORT FOLDER USER PASSWORD\n", argv[0]);
        return 2;
    }
    // Blocking SIGINT and SIGTERM before the server starts means any threads it creates inherit
    // the mask, so a stop signal stays pending for sigwait below instead of ending the process at
    // once.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    TFTPServer server;
    server.setLogSink([](const QString &line) { std::fprintf(stderr, "%s\n", qPrintable(line)); });
    QString error;
    if (!server.start(static_cast<quint16>(QString::fromLocal8Bit(argv[1]).toUInt()), QString::fromLocal8Bit(argv[2]),
                      QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]), &error)) {
        std::fprintf(stderr, "cannot start: %s\n", qPrintable(error));
        return 1;
    }
    // The port line is flushed at once, so a script reading stdout through a pipe sees it before
    // any stop signal arrives.
    std::printf("listening on %u\n", server.port());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
