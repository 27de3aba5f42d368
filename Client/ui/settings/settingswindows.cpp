/*
 * Registers the factories that build the settings, login, account-change, About and user-detail
 * windows, each with its modality and instance rule, and wires them to one another through the
 * shared window openers. The login factory and a session-state listener share one heap flag that
 * says whether the program is still at start-up. The settings factory lets its About button open
 * the About window over it, and the login factory gives the login dialog a way to open the
 * settings window over itself. It also hands the user-detail opener to the user-selection form and
 * applies the stored skin once at registration.
 */
#include "settingswindows.h"

#include "clientcore.h"
#include "shellcontext.h"
#include "taboutform.h"
#include "tchangenameandpasswordform.h"
#include "tfuserdetail.h"
#include "tloginform.h"
#include "tseluserform.h"
#include "tsystemsetform.h"
#include "windowopeners.h"

#include <memory>

using namespace shell;

void settingsui::registerWindows(ShellContext &shellContext)
{
    WindowOpeners &openers = shellContext.openers;
    ClientCore &core = shellContext.core;
    const DialogContext context = shellContext.dialogs();
    // Until the first login is tried, cancelling the login dialog ends the program.
    auto atStartUp = std::make_shared<bool>(true);
    // Any state other than Idle means a login was tried, so from then on a cancelled login dialog
    // no longer quits.
    QObject::connect(&core, &ClientCore::sessionStateChanged, &openers, [atStartUp](SessionState state) {
        if (state != SessionState::Idle)
            *atStartUp = false;
    });

    openers.registerWindow(Window::TSystemSetForm, Modality::Modal, Instances::Single,
                           [context, &openers, setAlertTime = shellContext.setAlertTime](QWidget *parent,
                                                                                        const QVariant &) {
                               auto *form = new TSystemSetForm(context, parent);
                               QObject::connect(form, &TSystemSetForm::aboutRequested, form, [&openers, form] {
                                   openers.open(Window::TAboutForm, {}, form);
                               });
                               // The alert-time setter is connected only when the shell supplied
                               // one; without it, changes to the message time are not passed on.
                               if (setAlertTime)
                                   QObject::connect(form, &TSystemSetForm::msgTimeChanged, form, setAlertTime);
                               return form;
                           });
    openers.registerWindow(Window::TLoginForm, Modality::Modal, Instances::Single,
                           [context, atStartUp, &openers](QWidget *parent, const QVariant &) {
                               // Opens the settings window over the given widget and, when it is a
                               // QDialog and a callback was given, calls back once with true only
                               // if it closed as Accepted.
                               auto openSettings = [&openers](QWidget *from, std::function<void(bool)> done) {
                                   QWidget *form = openers.open(Window::TSystemSetForm, {}, from);
                                   auto *dialog = qobject_cast<QDialog *>(form);
                                   if (dialog && done)
                                       QObject::connect(dialog, &QDialog::finished, dialog,
                                                        [done](int result) { done(result == QDialog::Accepted); });
                               };
                               // The flag is read now, so each login dialog keeps the start-up
                               // state it was built with.
                               auto *form = new TLoginForm(context, openSettings, *atStartUp, parent);
                               // Any close of the login dialog, accepted or cancelled, ends the
                               // start-up phase.
                               QObject::connect(form, &QDialog::finished, form, [atStartUp] { *atStartUp = false; });
                               return form;
                           });
    openers.registerWindow(
        Window::TChangeNameAndPasswordForm, Modality::Modeless, Instances::Single,
        [context](QWidget *parent, const QVariant &) { return new TChangeNameAndPasswordForm(context, parent); });
    openers.registerWindow(Window::TAboutForm, Modality::Modal, Instances::Single,
                           [context](QWidget *parent, const QVariant &) { return new TAboutForm(context, parent); });
    // Many detail windows may be open at once; the QVariant carries the user ID, and a value that
    // is not a number becomes 0.
    openers.registerWindow(Window::TFUserDetail, Modality::Modeless, Instances::Many,
                           [context](QWidget *parent, const QVariant &userId) {
                               return new TFUserDetail(context, userId.toInt(), parent);
                           });
    // The lambda holds a reference to openers, so openers must outlive every call that
    // TSelUserForm makes through it.
    TSelUserForm::setDetailsOpener(
        [&openers](int userId, QWidget *from) { openers.open(Window::TFUserDetail, userId, from); });
    // Applies the saved skin at start, before any settings window exists; nothing happens when
    // that skin has no ini file.
    TSystemSetForm::applyCurrentSkin(core.paths());
}
