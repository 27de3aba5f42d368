/*
 * Registers the file windows with the shell's openers. The file list is single, modeless and kept;
 * its upload button opens the single modal upload window through the same openers, from the list.
 */
#include "filewindows.h"

#include "shellcontext.h"
#include "tffilelist.h"
#include "tffileup.h"
#include "windowopeners.h"

using namespace shell;

void filesui::registerWindows(ShellContext &context)
{
    WindowOpeners &openers = context.openers;
    const DialogContext dialogs = context.dialogs();
    openers.registerWindow(
        Window::TFFileList, Modality::Modeless, Instances::Single,
        [dialogs, &openers, warn = context.warn](QWidget *parent, const QVariant &) {
            return new TFFileList(
                dialogs, warn, [&openers](QWidget *from) { openers.open(Window::TFFileUp, {}, from); }, parent);
        },
        Lifetime::Kept);
    openers.registerWindow(Window::TFFileUp, Modality::Modal, Instances::Single,
                           [dialogs](QWidget *parent, const QVariant &) { return new TFFileUp(dialogs, parent); });
}
