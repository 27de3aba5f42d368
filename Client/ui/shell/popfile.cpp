/*
 * Keeps one QAction per tray entry, built from an ordered table, plus nine state actions, and sets
 * their texts by language base and their enabling on login and logout. fillMenu places the same
 * objects in any menu, turning NS into a submenu of the state actions, so every menu built from
 * them shows the same enabled and checked states. Entry actions emit triggered with their item and
 * state actions emit stateChosen with 1 to 9.
 */
#include "popfile.h"

#include "texts.h"

#include <QMenu>

namespace shell {

namespace {
// Texts without an older number: "ftp模式", "文件共享", "我的状态".
constexpr int kFtpModeText = 450;
constexpr int kFileShareText = 451;
constexpr int kMyStateText = 402;

// Enabled only while logged in.
const QList<TrayItem> kLoggedInItems = {
    TrayItem::N11, TrayItem::N24,    TrayItem::N7,          TrayItem::N1,         TrayItem::N9,       TrayItem::N10,
    TrayItem::N13, TrayItem::MBorad, TrayItem::MDisconnect, TrayItem::NCalExport, TrayItem::NCalFeed,
};
// These send in the own user's name and stay off without one.
const QList<TrayItem> kNeedMe = {TrayItem::N1,  TrayItem::N9,  TrayItem::N10,        TrayItem::N7,
                                  TrayItem::N11, TrayItem::N24, TrayItem::NCalExport, TrayItem::NCalFeed};
} // namespace

const QList<PopFileItem> &popFileItems()
{
    // Built once; its order is the menu order for fillMenu and Language. Separators follow N14,
    // cbPSV, N12 and N10; N14, N13, N16, N3, N4, N77 and cbPSV carry check marks.
    static const QList<PopFileItem> items = {
        {TrayItem::MOpen, "MOpen", 297},
        {TrayItem::MConnect, "MConnect", 154},
        {TrayItem::MConnectSet, "MConnectSet", 298},
        {TrayItem::MDisconnect, "MDisconnect", 299},
        {TrayItem::NS, "NS", kMyStateText},
        {TrayItem::N18, "N18", 300},
        {TrayItem::N2, "N2", 237},
        {TrayItem::N14, "N14", 63, true, true},
        {TrayItem::N13, "N13", 13, true},
        {TrayItem::N16, "N16", 302, true},
        {TrayItem::N17, "N17", 33},
        {TrayItem::N3, "N3", 14, true},
        {TrayItem::N4, "N4", 303, true},
        {TrayItem::N77, "N77", 304, true},
        {TrayItem::cbPSV, "cbPSV", kFtpModeText, true, true},
        {TrayItem::N11, "N11", 305},
        {TrayItem::N24, "N24", 99},
        {TrayItem::N7, "N7", 266},
        {TrayItem::MBorad, "MBorad", 306},
        {TrayItem::N12, "N12", kFileShareText, false, true},
        {TrayItem::N1, "N1", 307},
        {TrayItem::N9, "N9", 308},
        {TrayItem::NCalExport, "NCalExport", 492},
        {TrayItem::NCalFeed, "NCalFeed", 493},
        {TrayItem::N10, "N10", 309, false, true},
        {TrayItem::N6, "N6", 250},
        {TrayItem::MExit, "MExit", 310},
    };
    return items;
}

PopFile::PopFile(QObject *parent)
    : QObject(parent)
{
    for (const PopFileItem &item : popFileItems()) {
        auto *action = new QAction(this);
        action->setObjectName(QString::fromLatin1(item.name));
        action->setCheckable(item.checkable);
        m_actions.emplace(item.item, action);
        // NS only stands for the submenu, so it is never connected to triggered.
        if (item.item == TrayItem::NS) {
            m_stateMenu = action;
            continue;
        }
        connect(action, &QAction::triggered, this, [this, which = item.item] { emit triggered(which); });
    }
    // "自动登录" writes the auto-start entry; its tick shows the stored UnShow and a click
    // leaves it as it was.
    QAction *autoLogin = action(TrayItem::N14);
    // Connected after the triggered forward, so that runs first; this then undoes Qt's own toggle,
    // leaving the tick to code.
    connect(autoLogin, &QAction::triggered, this, [autoLogin](bool checked) { autoLogin->setChecked(!checked); });
    for (int n = 1; n <= kStateItemCount; ++n) {
        auto *action = new QAction(this);
        action->setObjectName(QStringLiteral("NS%1").arg(n));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, n] { emit stateChosen(n); });
        m_stateActions.append(action);
    }
    // MOpen, bold here, is also the menu's default action.
    QFont bold = action(TrayItem::MOpen)->font();
    bold.setBold(true);
    action(TrayItem::MOpen)->setFont(bold);
    action(TrayItem::N6)->setVisible(false);
    setBoardHidden(false);
    // Starts in the logged-out state; texts come later from Language.
    ClientLogout();
}

void PopFile::Language(int base)
{
    m_base = base;
    for (const PopFileItem &item : popFileItems())
        m_actions.at(item.item)->setText(texts::text(base, item.text));
    // Reapplied because the loop just set MConnect to text 154 even while connecting.
    setConnecting(m_connecting);
    for (int n = 1; n <= kStateItemCount; ++n)
        m_stateActions[n - 1]->setText(texts::text(base, 287 + n));
}

void PopFile::fillMenu(QMenu *menu) const
{
    for (const PopFileItem &item : popFileItems()) {
        QAction *a = m_actions.at(item.item);
        if (a == m_stateMenu) {
            QMenu *states = menu->addMenu(a->text());
            states->menuAction()->setObjectName(a->objectName());
            states->menuAction()->setEnabled(a->isEnabled());
            states->addActions(m_stateActions);
            // The states menu is the connection's context, so the link ends with that menu; until
            // then it follows the action's enabled state and text.
            connect(a, &QAction::changed, states, [a, states] {
                states->menuAction()->setEnabled(a->isEnabled());
                states->setTitle(a->text());
            });
        } else {
            menu->addAction(a);
        }
        if (item.separatorAfter)
            menu->addSeparator();
    }
    menu->setDefaultAction(m_actions.at(TrayItem::MOpen));
}

void PopFile::ClientLogin(bool meKnown)
{
    m_loggedIn = true;
    // With meKnown false only N13, MBorad and MDisconnect turn on; the other logged-in items need
    // the own user.
    for (const TrayItem item : kLoggedInItems)
        action(item)->setEnabled(meKnown || !kNeedMe.contains(item));
    action(TrayItem::MConnectSet)->setEnabled(true);
    action(TrayItem::N2)->setEnabled(true);
    action(TrayItem::MConnect)->setEnabled(false);
    m_stateMenu->setEnabled(meKnown);
    setConnecting(false);
}

void PopFile::ClientLogout()
{
    m_loggedIn = false;
    for (const TrayItem item : kLoggedInItems)
        action(item)->setEnabled(false);
    action(TrayItem::MConnect)->setEnabled(true);
    action(TrayItem::MConnectSet)->setEnabled(true);
    action(TrayItem::N2)->setEnabled(true);
    m_stateMenu->setEnabled(false);
    // No state is ticked after logout.
    markStateItem(0);
    setConnecting(false);
}

void PopFile::setConnecting(bool connecting)
{
    m_connecting = connecting;
    // 153 while connecting, 154 otherwise.
    action(TrayItem::MConnect)->setText(texts::text(m_base, connecting ? 153 : 154));
}

void PopFile::setBoardHidden(bool hidden)
{
    action(TrayItem::MOpen)->setVisible(hidden);
}

void PopFile::markStateItem(int n)
{
    // Any n outside 1 to 9, such as 0, unticks every state item.
    for (int i = 0; i < m_stateActions.size(); ++i)
        m_stateActions[i]->setChecked(i + 1 == n);
}

} // namespace shell
