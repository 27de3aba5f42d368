/*
 * Registers the four announcement windows with the window openers and opens the
 * received-announcement and result windows when the core reports them. The factories and
 * connections capture the core by reference, so it must outlive the openers.
 */
#include "announcementwindows.h"

#include "clientcore.h"
#include "tfboard.h"
#include "tfboardprint.h"
#include "tfboardquerycon.h"
#include "shellcontext.h"
#include "windowopeners.h"

using namespace shell;

void announcementsui::registerWindows(ShellContext &context)
{
    WindowOpeners &openers = context.openers;
    ClientCore &core = context.core;
    openers.registerWindow(Window::TFBoard, Modality::Modal, Instances::Many,
                           [&core](QWidget *parent, const QVariant &) { return new TFBoard(core, parent); });
    openers.registerWindow(Window::ReceivedBoard, Modality::Modeless, Instances::Many,
                           [&core](QWidget *parent, const QVariant &argument) -> QWidget * {
                               // A ReceivedBoard request without a TCBBoardMSG argument yields no
                               // window.
                               if (!argument.canConvert<TCBBoardMSG>())
                                   return nullptr;
                               return new TFBoard(core, argument.value<TCBBoardMSG>(), parent);
                           });
    openers.registerWindow(Window::TFBoardQueryCon, Modality::Modal, Instances::Single,
                           [&core](QWidget *parent, const QVariant &) { return new TFBoardQueryCon(core, parent); });
    openers.registerWindow(Window::TFBoardPrint, Modality::Modeless, Instances::Many,
                           [&core](QWidget *parent, const QVariant &argument) -> QWidget * {
                               // A missing or null result set yields no window.
                               const auto results = argument.value<QSharedPointer<BoardResultSet>>();
                               return results ? new TFBoardPrint(core, results, parent) : nullptr;
                           });
    // The openers are the context object, so both connections end when the openers are destroyed.
    QObject::connect(&core, &ClientCore::boardInfoReceived, &openers, [&openers](const TCBBoardMSG &board) {
        openers.open(Window::ReceivedBoard, QVariant::fromValue(board));
    });
    QObject::connect(&core, &ClientCore::boardResultsReady, &openers,
                     [&openers](QSharedPointer<BoardResultSet> results) {
                         openers.open(Window::TFBoardPrint, QVariant::fromValue(results));
                     });
}
