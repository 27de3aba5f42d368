#include "settingswindows.h"

#include "clientcore.h"
#include "monthboard.h"
#include "shellcontroller.h"
#include "taboutform.h"
#include "tchangenameandpasswordform.h"
#include "tfcolor.h"
#include "tffilelist.h"
#include "tffileup.h"
#include "tfclient.h"
#include "tfuserdetail.h"
#include "tloginform.h"
#include "tseluserform.h"
#include "tsystemsetform.h"

#include <QSystemTrayIcon>

#include <memory>

using namespace shell;

void registerSettingsWindows(ShellController &shell, ClientCore &core, TFClient &board, board::MonthBoard &model)
{
    WindowOpeners &openers = shell.openers();
    const DialogContext context{core, [&board] { return board.appearance().Font; }};
    // Until the first login is tried, cancelling the login dialog ends the program.
    auto atStartUp = std::make_shared<bool>(true);
    QObject::connect(&core, &ClientCore::sessionStateChanged, &board, [atStartUp](SessionState state) {
        if (state != SessionState::Idle)
            *atStartUp = false;
    });

    openers.registerWindow(windows::TSystemSetForm, Modality::Modal, Instances::Single,
                           [context, &shell](QWidget *parent, const QVariant &) {
                               auto *form = new TSystemSetForm(context, parent);
                               QObject::connect(form, &TSystemSetForm::aboutRequested, form, [&shell, form] {
                                   shell.openers().open(windows::TAboutForm, {}, form);
                               });
                               QObject::connect(form, &TSystemSetForm::msgTimeChanged, form,
                                                [&shell](int seconds) { shell.alerts().setMsgTime(seconds); });
                               return form;
                           });
    openers.registerWindow(windows::TLoginForm, Modality::Modal, Instances::Single,
                           [context, atStartUp, &openers](QWidget *parent, const QVariant &) {
                               auto openSettings = [&openers](QWidget *from, std::function<void(bool)> done) {
                                   QWidget *form = openers.open(windows::TSystemSetForm, {}, from);
                                   auto *dialog = qobject_cast<QDialog *>(form);
                                   if (dialog && done)
                                       QObject::connect(dialog, &QDialog::finished, dialog,
                                                        [done](int result) { done(result == QDialog::Accepted); });
                               };
                               auto *form = new TLoginForm(context, openSettings, *atStartUp, parent);
                               QObject::connect(form, &QDialog::finished, form, [atStartUp] { *atStartUp = false; });
                               return form;
                           });
    openers.registerWindow(
        windows::TChangeNameAndPasswordForm, Modality::Modeless, Instances::Single,
        [context](QWidget *parent, const QVariant &) { return new TChangeNameAndPasswordForm(context, parent); });
    openers.registerWindow(windows::TAboutForm, Modality::Modal, Instances::Single,
                           [context](QWidget *parent, const QVariant &) { return new TAboutForm(context, parent); });
    openers.registerWindow(QStringLiteral("TFUserDetail"), Modality::Modeless, Instances::Many,
                           [context](QWidget *parent, const QVariant &userId) {
                               return new TFUserDetail(context, userId.toInt(), parent);
                           });
    TSelUserForm::setDetailsOpener(
        [&openers](int userId, QWidget *from) { openers.open(QStringLiteral("TFUserDetail"), userId, from); });
    openers.registerWindow(
        windows::TFColor, Modality::Modal, Instances::Single,
        [context, &board, &model](QWidget *parent, const QVariant &) {
            return new TFColor(
                context, board, [&model] { model.setQueryDate(0); }, parent);
        },
        Lifetime::Kept);
    openers.registerWindow(
        windows::TFFileList, Modality::Modeless, Instances::Single,
        [context, &shell, &openers](QWidget *parent, const QVariant &) {
            auto balloon = [&shell](const QString &title, const QString &text) {
                shell.tray().showBalloon(title, text, QSystemTrayIcon::Critical, 10);
            };
            return new TFFileList(
                context, balloon, [&openers](QWidget *from) { openers.open(QStringLiteral("TFFileUp"), {}, from); },
                parent);
        },
        Lifetime::Kept);
    openers.registerWindow(QStringLiteral("TFFileUp"), Modality::Modal, Instances::Single,
                           [context](QWidget *parent, const QVariant &) { return new TFFileUp(context, parent); });
    TSystemSetForm::applyCurrentSkin(core.paths());
}
