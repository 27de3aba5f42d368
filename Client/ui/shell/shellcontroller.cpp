/*
 * Builds the tray menu, tray icon, alerts and window openers that surround the board, and routes
 * user actions to them. A tray double click, the Open and Connect menu items, the two hot keys and
 * the alerts' message request each end in opening the message reader or showing the board. Notices
 * from the core arrive through showCoreNotices and become tray balloons or message boxes.
 */
#include "shellcontroller.h"

#include "clientcore.h"
#include "hotkeys.h"
#include "messagebox.h"
#include "shellicons.h"
#include "windowhelpers.h"

namespace shell {

namespace {
// Error maps to Critical; None, and any value the switch does not list, falls through to NoIcon.
QSystemTrayIcon::MessageIcon balloonIcon(BalloonIcon icon)
{
    switch (icon) {
    case BalloonIcon::Information: return QSystemTrayIcon::Information;
    case BalloonIcon::Warning: return QSystemTrayIcon::Warning;
    case BalloonIcon::Error: return QSystemTrayIcon::Critical;
    case BalloonIcon::None: break;
    }
    return QSystemTrayIcon::NoIcon;
}
} // namespace

// Members are built in declaration order, so m_menu exists before the tray icon takes its address,
// and it outlives the tray icon.
ShellController::ShellController(QObject *parent)
    : QObject(parent)
    , m_tray(std::make_unique<TrayIcon>(&m_menu))
    , m_openers(std::make_unique<WindowOpeners>())
{
    m_popFile.fillMenu(&m_menu);
    m_alerts.setIcons({alertIcon()});
    m_alerts.openMessages = [this] { CoolTrayIconDblClick(); };
    connect(m_tray.get(), &TrayIcon::CoolTrayIconDblClick, this, &ShellController::CoolTrayIconDblClick);
    connect(&m_popFile, &PopFile::triggered, this, [this](TrayItem item) {
        if (item == TrayItem::MOpen)
            CoolTrayIconDblClick();
        // Logging in from the tray brings the board the login is for; cancelling does not.
        else if (item == TrayItem::MConnect && !m_popFile.isConnecting())
            showBoard();
    });
}

ShellController::~ShellController() = default;

void ShellController::setBoard(QWidget *board)
{
    m_board = board;
    // Replacing the registry drops every window registered so far and leaves references taken from
    // openers() dangling, so this must run before any window folder registers.
    m_openers = std::make_unique<WindowOpeners>(board);
}

bool ShellController::registerHotKeys()
{
    m_hotKeys = std::make_unique<platform::GlobalHotKeys>();
    connect(m_hotKeys.get(), &platform::GlobalHotKeys::activated, this, [this](int id) {
        if (id == HotKeyMessages)
            CoolTrayIconDblClick();
        else
            myhotkeyHotKeys1HotKey();
    });
    // Both keys are tried even when the first fails; the result is true only when both
    // registrations succeed.
    const bool z = m_hotKeys->registerCtrlAlt(HotKeyMessages, 'z');
    const bool w = m_hotKeys->registerCtrlAlt(HotKeyBoard, 'w');
    return z && w;
}

void ShellController::CoolTrayIconDblClick()
{
    // An unset hasUnreadMessages counts as no unread messages; when messages are waiting, the
    // reader opens and the tray keeps flashing.
    if (hasUnreadMessages && hasUnreadMessages()) {
        m_openers->open(Window::TFSysInfo);
        return;
    }
    m_tray->stopFlashing();
    showBoard();
}

void ShellController::showCoreNotices(ClientCore &core)
{
    connect(&core, &ClientCore::balloon, this,
            [this](const Balloon &b) { m_tray->showBalloon(b.title, b.text, balloonIcon(b.icon), b.seconds); });
    connect(&core, &ClientCore::messageBox, this, &ShellController::showMessageBox);
}

void ShellController::showMessageBox(const MessageBoxRequest &request)
{
    common::showMessage(m_board, request.title, request.text,
                        request.error ? QMessageBox::Critical : QMessageBox::Information);
}

void ShellController::myhotkeyHotKeys1HotKey()
{
    showBoard();
}

void ShellController::showBoard()
{
    // m_board is a QPointer, so a deleted or never-set board is skipped, yet the menu is still
    // told the board is shown.
    if (m_board) {
        m_board->show();
        util::jfForceForeGroundWindow(m_board);
    }
    m_popFile.setBoardHidden(false);
}

} // namespace shell
