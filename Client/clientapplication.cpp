/*
 * Sets the application's organisation and name and keeps it running when its last window closes.
 * Every event delivery is wrapped so a thrown exception is logged and the program goes on.
 */
#include "clientapplication.h"

#include <QLoggingCategory>

#include <exception>

namespace {
Q_LOGGING_CATEGORY(lcClient, "tarnly.client")
}

ClientApplication::ClientApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("Vellum"));
    setApplicationName(QStringLiteral("Client"));
    // The board hides instead of closing; the program ends from the tray menu.
    setQuitOnLastWindowClosed(false);
}

bool ClientApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        qCCritical(lcClient) << "error in an event handler:" << error.what();
    } catch (...) {
        qCCritical(lcClient) << "unknown error in an event handler";
    }
    // Reached only after a caught exception; the event then counts as unhandled.
    return false;
}
