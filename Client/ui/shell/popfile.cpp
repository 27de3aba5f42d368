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
const QStringList kLoggedInItems = {
    QStringLiteral("N11"), QStringLiteral("N24"),    QStringLiteral("N7"),
    QStringLiteral("N1"),  QStringLiteral("N9"),     QStringLiteral("N10"),
    QStringLiteral("N13"), QStringLiteral("MBorad"), QStringLiteral("MDisconnect"),
    QStringLiteral("NCalExport"), QStringLiteral("NCalFeed"),
};
// These send in the own user's name and stay off without one.
const QStringList kNeedMe = {QStringLiteral("N1"), QStringLiteral("N9"),  QStringLiteral("N10"),
                             QStringLiteral("N7"), QStringLiteral("N11"), QStringLiteral("N24"),
                             QStringLiteral("NCalExport"), QStringLiteral("NCalFeed")};
} // namespace

const QList<PopFileItem> &popFileItems()
{
    static const QList<PopFileItem> items = {
        {"MOpen", 297},
        {"MConnect", 154},
        {"MConnectSet", 298},
        {"MDisconnect", 299},
        {"NS", kMyStateText},
        {"N18", 300},
        {"N2", 237},
        {"N14", 63, true, true},
        {"N13", 13, true},
        {"N16", 302, true},
        {"N17", 33},
        {"N3", 14, true},
        {"N4", 303, true},
        {"N77", 304, true},
        {"cbPSV", kFtpModeText, true, true},
        {"N11", 305},
        {"N24", 99},
        {"N7", 266},
        {"MBorad", 306},
        {"N12", kFileShareText, false, true},
        {"N1", 307},
        {"N9", 308},
        {"NCalExport", 492},
        {"NCalFeed", 493},
        {"N10", 309, false, true},
        {"N6", 250},
        {"MExit", 310},
    };
    return items;
}

PopFile::PopFile(QObject *parent)
    : QObject(parent)
{
    for (const PopFileItem &item : popFileItems()) {
        const QString name = QString::fromLatin1(item.name);
        auto *action = new QAction(this);
        action->setObjectName(name);
        action->setCheckable(item.checkable);
        m_actions.insert(name, action);
        if (name == QLatin1String("NS")) {
            m_stateMenu = action;
            continue;
        }
        connect(action, &QAction::triggered, this, [this, name] { emit triggered(name); });
    }
    for (int n = 1; n <= kStateItemCount; ++n) {
        auto *action = new QAction(this);
        action->setObjectName(QStringLiteral("NS%1").arg(n));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, n] { emit stateChosen(n); });
        m_stateActions.append(action);
    }
    QFont bold = action(QStringLiteral("MOpen"))->font();
    bold.setBold(true);
    action(QStringLiteral("MOpen"))->setFont(bold);
    action(QStringLiteral("N6"))->setVisible(false);
    setBoardHidden(false);
    ClientLogout();
}

void PopFile::Language(int base)
{
    m_base = base;
    for (const PopFileItem &item : popFileItems())
        m_actions.value(QString::fromLatin1(item.name))->setText(texts::text(base, item.text));
    setConnecting(false);
    for (int n = 1; n <= kStateItemCount; ++n)
        m_stateActions[n - 1]->setText(texts::text(base, 287 + n));
}

void PopFile::fillMenu(QMenu *menu) const
{
    for (const PopFileItem &item : popFileItems()) {
        QAction *a = m_actions.value(QString::fromLatin1(item.name));
        if (a == m_stateMenu) {
            QMenu *states = menu->addMenu(a->text());
            states->menuAction()->setObjectName(a->objectName());
            states->menuAction()->setEnabled(a->isEnabled());
            states->addActions(m_stateActions);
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
    menu->setDefaultAction(m_actions.value(QStringLiteral("MOpen")));
}

void PopFile::ClientLogin(bool meKnown)
{
    m_loggedIn = true;
    for (const QString &name : kLoggedInItems)
        action(name)->setEnabled(meKnown || !kNeedMe.contains(name));
    action(QStringLiteral("MConnectSet"))->setEnabled(true);
    action(QStringLiteral("N2"))->setEnabled(true);
    action(QStringLiteral("MConnect"))->setEnabled(false);
    m_stateMenu->setEnabled(meKnown);
    setConnecting(false);
}

void PopFile::ClientLogout()
{
    m_loggedIn = false;
    for (const QString &name : kLoggedInItems)
        action(name)->setEnabled(false);
    action(QStringLiteral("MConnect"))->setEnabled(true);
    action(QStringLiteral("MConnectSet"))->setEnabled(true);
    action(QStringLiteral("N2"))->setEnabled(true);
    m_stateMenu->setEnabled(false);
    markStateItem(0);
    setConnecting(false);
}

void PopFile::setConnecting(bool connecting)
{
    action(QStringLiteral("MConnect"))->setText(texts::text(m_base, connecting ? 153 : 154));
}

void PopFile::setBoardHidden(bool hidden)
{
    action(QStringLiteral("MOpen"))->setVisible(hidden);
}

void PopFile::markStateItem(int n)
{
    for (int i = 0; i < m_stateActions.size(); ++i)
        m_stateActions[i]->setChecked(i + 1 == n);
}

} // namespace shell
