#pragma once

#include "alerts.h"
#include "popfile.h"
#include "trayicon.h"
#include "windowopeners.h"

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class ClientCore;
struct MessageBoxRequest;

namespace platform {
class GlobalHotKeys;
}

namespace shell {

// The parts of the client around the board: the tray icon and its menu, the alerts, the window
// openers and the two global hot keys, with what a tray double click or a hot key does.
class ShellController : public QObject
{
    Q_OBJECT
public:
    enum HotKey { HotKeyMessages = 0, HotKeyBoard = 1 };

    explicit ShellController(QObject *parent = nullptr);
    ~ShellController() override;

    PopFile &popFile() { return m_popFile; }
    TrayIcon &tray() { return *m_tray; }
    Alerts &alerts() { return m_alerts; }
    WindowOpeners &openers() { return *m_openers; }
    QMenu &trayMenu() { return m_menu; }

    // The board window; openers parent their windows on it.
    void setBoard(QWidget *board);
    // True while unread messages wait: a double click then opens the reader.
    std::function<bool()> hasUnreadMessages;

    // Ctrl+Alt+Z (messages or board) and Ctrl+Alt+W (board); false when a key is taken.
    bool registerHotKeys();

    void CoolTrayIconDblClick();
    void myhotkeyHotKeys1HotKey();

    // The notices the core publishes: balloons on the tray, message boxes over the board.
    void showCoreNotices(ClientCore &core);
    void showMessageBox(const MessageBoxRequest &request);

private:
    void showBoard();

    PopFile m_popFile;
    QMenu m_menu;
    std::unique_ptr<TrayIcon> m_tray;
    Alerts m_alerts;
    std::unique_ptr<WindowOpeners> m_openers;
    QPointer<QWidget> m_board;
    std::unique_ptr<platform::GlobalHotKeys> m_hotKeys;
};

} // namespace shell
