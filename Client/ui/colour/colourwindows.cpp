/*
 * Registers the modal colour window, kept for the session, only when the shell has a board.
 */
#include "colourwindows.h"

#include "shellcontext.h"
#include "tfcolor.h"
#include "windowopeners.h"

using namespace shell;

void colourui::registerWindows(ShellContext &context)
{
    // Without a board nothing is registered, so this window cannot be opened.
    if (!context.board)
        return;
    context.openers.registerWindow(
        Window::TFColor, Modality::Modal, Instances::Single,
        [dialogs = context.dialogs(), board = context.board, rebuild = context.rebuildBoard](QWidget *parent,
                                                                                          const QVariant &) {
            return new TFColor(dialogs, *board, rebuild, parent);
        },
        Lifetime::Kept);
}
