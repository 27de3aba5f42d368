#pragma once

#include <QAction>
#include <QList>
#include <QObject>
#include <QString>

#include <map>

class QMenu;

namespace shell {

// The items of the tray menu, by their names in the menu's design (NS is the state submenu).
enum class TrayItem {
    MOpen,
    MConnect,
    MConnectSet,
    MDisconnect,
    NS,
    N18,
    N2,
    N14,
    N13,
    N16,
    N17,
    N3,
    N4,
    N77,
    cbPSV,
    N11,
    N24,
    N7,
    MBorad,
    N12,
    N1,
    N9,
    NCalExport,
    NCalFeed,
    N10,
    N6,
    MExit,
};

// One entry of the tray menu: the item, its name (the action's object name), its text number (or a fixed text for the few without
// one), whether it carries a check mark and whether a separator follows it.
struct PopFileItem {
    TrayItem item;
    const char *name;
    int text;
    bool checkable = false;
    bool separatorAfter = false;
};

// The items of the tray menu in their order.
const QList<PopFileItem> &popFileItems();
inline constexpr int kStateItemCount = 9;

// The actions of the tray menu and their enabling rules. The same actions fill the tray menu and
// every day cell's context menu, so a change shows in both.
class PopFile : public QObject
{
    Q_OBJECT
public:
    explicit PopFile(QObject *parent = nullptr);

    QAction *action(TrayItem item) const { return m_actions.at(item); }
    QAction *stateAction(int n) const { return m_stateActions.value(n - 1); }
    QAction *stateMenuAction() const { return m_stateMenu; }

    void Language(int base);
    // Builds a menu of the actions (tray menu or a cell's context menu).
    void fillMenu(QMenu *menu) const;

    void ClientLogin(bool meKnown);
    void ClientLogout();
    // While a connection or login is under way "登录" offers to cancel it.
    void setConnecting(bool connecting);
    bool isConnecting() const { return m_connecting; }
    bool isLoggedIn() const { return m_loggedIn; }
    // MOpen is offered only while the board is hidden.
    void setBoardHidden(bool hidden);
    // Ticks NS1..NS9 (1..9); 0 ticks none.
    void markStateItem(int n);

signals:
    void triggered(shell::TrayItem item);
    void stateChosen(int n);

private:
    int m_base = 10000;
    bool m_loggedIn = false;
    bool m_connecting = false; // kept across a change of language (the board's show renews the texts)
    std::map<TrayItem, QAction *> m_actions;
    QList<QAction *> m_stateActions;
    QAction *m_stateMenu = nullptr;
};

} // namespace shell
