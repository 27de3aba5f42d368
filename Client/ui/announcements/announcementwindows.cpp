#include "announcementwindows.h"

#include "clientcore.h"
#include "tfboard.h"
#include "tfboardprint.h"
#include "tfboardquerycon.h"
#include "windowopeners.h"

using namespace shell;

namespace {
// A received announcement opens modeless, one window per answer; a new one is modal.
const QString kReceivedBoard = QStringLiteral("TFBoard.received");
const QString kTFBoardPrint = QStringLiteral("TFBoardPrint");
} // namespace

void registerAnnouncementWindows(WindowOpeners &openers, ClientCore &core)
{
    openers.registerWindow(windows::TFBoard, Modality::Modal, Instances::Many,
                           [&core](QWidget *parent, const QVariant &) { return new TFBoard(core, parent); });
    openers.registerWindow(kReceivedBoard, Modality::Modeless, Instances::Many,
                           [&core](QWidget *parent, const QVariant &argument) -> QWidget * {
                               if (!argument.canConvert<TCBBoardMSG>())
                                   return nullptr;
                               return new TFBoard(core, argument.value<TCBBoardMSG>(), parent);
                           });
    openers.registerWindow(windows::TFBoardQueryCon, Modality::Modal, Instances::Single,
                           [&core](QWidget *parent, const QVariant &) { return new TFBoardQueryCon(core, parent); });
    openers.registerWindow(kTFBoardPrint, Modality::Modeless, Instances::Many,
                           [&core](QWidget *parent, const QVariant &argument) -> QWidget * {
                               const auto results = argument.value<QSharedPointer<BoardResultSet>>();
                               return results ? new TFBoardPrint(core, results, parent) : nullptr;
                           });
    QObject::connect(&core, &ClientCore::boardInfoReceived, &openers, [&openers](const TCBBoardMSG &board) {
        openers.open(kReceivedBoard, QVariant::fromValue(board));
    });
    QObject::connect(&core, &ClientCore::boardResultsReady, &openers,
                     [&openers](QSharedPointer<BoardResultSet> results) {
                         openers.open(kTFBoardPrint, QVariant::fromValue(results));
                     });
}
