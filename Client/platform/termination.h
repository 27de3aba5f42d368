#pragma once

class QCoreApplication;

namespace platform {

// A request to end the program from outside (SIGTERM, SIGINT, SIGHUP: a shutdown, the end of
// the desktop session, kill) ends the event loop like a normal quit, so that what the program
// saves on quitting is saved. Call once, after the application object exists.
void quitOnTerminationSignals(QCoreApplication &application);

} // namespace platform
