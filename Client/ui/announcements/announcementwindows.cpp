#include "announcementwindows.h"

#include "clientcore.h"
#include "dialogsupport.h"
#include "tfboard.h"
#include "tfboardprint.h"
#include "tfboardquerycon.h"
#include "windowopeners.h"

using namespace shell;

namespace {
// A received announcement opens modeless, one window per answer; a new one is modal.
const QString kReceivedBoard = QStringLiteral("TFBoard.received");
const QString kTFBoardPrint = QStringLiteral("TFBoardPrint");

// The factory's window in the user's font.
WindowOpeners::Factory withFont(WindowOpeners::Factory make, std::function<QFont()> userFont)
{
    return [make = std::move(make), userFont = std::move(userFont)](QWidget *parent, const QVariant &argument) {
        QWidget *window = make(parent, argument);
        if (window && userFont)
            applyUserFont(window, userFont());
        return window;
    };
}
} // namespace

void registerAnnouncementWindows(WindowOpeners &openers, ClientCore &core, std::function<QFont()> userFont)
{
    openers.registerWindow(
        windows::TFBoard, Modality::Modal, Instances::Many,
        withFont([&core](QWidget *parent, const QVariant &) { return new TFBoard(core, parent); }, userFont));
    openers.registerWindow(kReceivedBoard, Modality::Modeless, Instances::Many,
                           withFont(
                               [&core](QWidget *parent, const QVariant &argument) -> QWidget * {
                                   if (!argument.canConvert<TCBBoardMSG>())
                                       return nullptr;
                                   return new TFBoard(core, argument.value<TCBBoardMSG>(), parent);
                               },
                               userFont));
    openers.registerWindow(
        windows::TFBoardQueryCon, Modality::Modal, Instances::Single,
        withFont([&core](QWidget *parent, const QVariant &) { return new TFBoardQueryCon(core, parent); }, userFont));
    openers.registerWindow(kTFBoardPrint, Modality::Modeless, Instances::Many,
                           withFont(
                               [&core](QWidget *parent, const QVariant &argument) -> QWidget * {
                                   const auto results = argument.value<QSharedPointer<BoardResultSet>>();
                                   return results ? new TFBoardPrint(core, results, parent) : nullptr;
                               },
                               userFont));
    QObject::connect(&core, &ClientCore::boardInfoReceived, &openers, [&openers](const TCBBoardMSG &board) {
        openers.open(kReceivedBoard, QVariant::fromValue(board));
    });
    QObject::connect(&core, &ClientCore::boardResultsReady, &openers,
                     [&openers](QSharedPointer<BoardResultSet> results) {
                         openers.open(kTFBoardPrint, QVariant::fromValue(results));
                     });
}
