#include "messagewindows.h"

#include "clientcore.h"
#include "sendmsgpreset.h"
#include "tfsendmsg.h"
#include "tfsysinfo.h"
#include "tplacardfrm.h"
#include "tseluserform.h"
#include "shellcontext.h"
#include "windowopeners.h"

using namespace shell;

void messagesui::registerWindows(ShellContext &context)
{
    WindowOpeners &openers = context.openers;
    ClientCore &core = context.core;
    const std::function<void()> stopFlashing = context.stopFlashing;
    const auto openReply = [&openers](int userId, const QString &title) {
        openers.open(Window::TFSendMsg, QVariant::fromValue(SendMsgPreset{userId, title}));
    };
    openers.registerWindow(Window::TFSendMsg, Modality::Modal, Instances::Many,
                           [&core](QWidget *parent, const QVariant &argument) {
                               auto *window = new TFSendMsg(core, parent);
                               if (argument.canConvert<SendMsgPreset>())
                                   window->preset(argument.value<SendMsgPreset>());
                               return window;
                           });
    openers.registerWindow(Window::TplacardFrm, Modality::Modeless, Instances::Many,
                           [&core, openReply](QWidget *parent, const QVariant &) -> QWidget * {
                               return TplacardFrm::open(core, openReply, parent);
                           });
    openers.registerWindow(
        Window::TFSysInfo, Modality::Modeless, Instances::Single,
        [&core, &openers, openReply, stopFlashing](QWidget *parent, const QVariant &) {
            TFSysInfo::Actions actions{openReply, [&openers] { openers.open(Window::TplacardFrm); }, stopFlashing};
            return new TFSysInfo(core, std::move(actions), parent);
        },
        Lifetime::Kept);
    TSelUserForm::setMessageOpener([openReply](int userId) { openReply(userId, QString()); });
}
