/*
 * Maps a tray item to the window it opens; the caller gets nothing for items that act directly.
 */
#include "menuwindows.h"

namespace shell {

std::optional<Window> windowOf(TrayItem item)
{
    switch (item) {
    case TrayItem::MConnectSet: return Window::TSystemSetForm;
    case TrayItem::N2: return Window::TChangeNameAndPasswordForm;
    case TrayItem::N17: return Window::TFColor;
    case TrayItem::N11: return Window::TFBoard;
    case TrayItem::N24: return Window::TFBoardQueryCon;
    case TrayItem::N7: return Window::TFSendMsg;
    case TrayItem::MBorad: return Window::TplacardFrm;
    case TrayItem::N12: return Window::TFFileList;
    case TrayItem::N1: return Window::TFPlan;
    case TrayItem::N9: return Window::TFQuery;
    case TrayItem::N10: return Window::TFQueryCon;
    case TrayItem::N6: return Window::TAboutForm;
    // The calendar export opens the same query window as N9.
    case TrayItem::NCalExport: return Window::TFQuery;
    case TrayItem::NCalFeed: return Window::CalendarSubscription;
    // MOpen, MConnect, MDisconnect, NS, N18, the checkable items and MExit get no window.
    default: return std::nullopt;
    }
}

} // namespace shell
