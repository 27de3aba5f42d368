/*
 * Builds the windows' dialog context from the client and a font getter that asks the openers'
 * userFont on every call, and falls back to the application font when it is unset.
 */
#include "shellcontext.h"

#include "windowopeners.h"

#include <QApplication>

namespace shell {

DialogContext ShellContext::dialogs() const
{
    const WindowOpeners *windows = &openers;
    return DialogContext{core, [windows] { return windows->userFont ? windows->userFont() : QApplication::font(); }};
}

} // namespace shell
