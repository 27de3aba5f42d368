/*
 * Builds the tray menu PopFile and checks its item order, texts, enabling by login state, the
 * auto-login tick and which presence item is ticked. Items are addressed through TrayItem values
 * and the numbered state actions; their object names serve as short labels when comparing lists.
 * presence::checkedItemFor and presence::trayIconFor map a state text to a menu item and a tray
 * icon index, and the icon helpers supply the images those indices choose.
 */
#include "popfile.h"
#include "presencedisplay.h"
#include "shellicons.h"

#include "texts.h"

#include <gtest/gtest.h>

#include <QMenu>

using namespace shell;

namespace {
// Walks popFileItems() in its own order and keeps the object names of the actions that are both
// enabled and visible, so a hidden action counts as off even while enabled.
QStringList enabledItems(const PopFile &menu)
{
    QStringList names;
    for (const PopFileItem &item : popFileItems()) {
        QAction *a = menu.action(item.item);
        if (a->isEnabled() && a->isVisible())
            names.append(a->objectName());
    }
    return names;
}
} // namespace

TEST(TrayMenu, OrderSeparatorsAndTexts)
{
    PopFile popFile;
    popFile.Language(texts::SimplifiedChinese);
    // With the board hidden the open item MOpen shows and N6 is hidden; setBoardHidden(false)
    // reverses this.
    popFile.setBoardHidden(true);
    QMenu menu;
    popFile.fillMenu(&menu);
    QStringList layout;
    // Separators become "|" in the layout string, so the comparison checks grouping as well as
    // order.
    for (QAction *a : menu.actions())
        layout.append(a->isSeparator() ? QStringLiteral("|") : a->objectName());
    EXPECT_EQ(layout.join(QLatin1Char(' ')),
              QStringLiteral("MOpen MConnect MConnectSet MDisconnect NS N18 N2 N14 | N13 N16 N17 N3 N4 N77 cbPSV | "
                             "N11 N24 N7 MBorad N12 | N1 N9 NCalExport NCalFeed N10 | N6 MExit"));
    // MOpen is the menu's default action.
    EXPECT_EQ(menu.defaultAction()->objectName(), QStringLiteral("MOpen"));
    EXPECT_EQ(popFile.action(TrayItem::cbPSV)->text(), QStringLiteral("ftp模式"));
    EXPECT_EQ(popFile.action(TrayItem::N12)->text(), QStringLiteral("文件共享"));
    EXPECT_EQ(popFile.action(TrayItem::NCalFeed)->text(), QStringLiteral("日历订阅…"));
    EXPECT_EQ(popFile.action(TrayItem::MExit)->text(), QStringLiteral("退出(&X)"));
    EXPECT_EQ(popFile.stateAction(1)->text(), QStringLiteral("联机(&O)"));
    EXPECT_FALSE(popFile.action(TrayItem::N6)->isVisible());
    popFile.setBoardHidden(false);
    EXPECT_FALSE(popFile.action(TrayItem::MOpen)->isVisible());
}

TEST(TrayMenu, EnablingLoggedInAndOut)
{
    PopFile popFile;
    popFile.Language(texts::SimplifiedChinese);
    // These items stay enabled in every login state tested; only the connect, disconnect and
    // logged-in items change.
    const QString always = QStringLiteral("MConnectSet N18 N2 N14 N16 N17 N3 N4 N77 cbPSV N12 MExit");
    // Logged out, MConnect is the only item enabled beyond the always-enabled set, and the state
    // submenu is disabled.
    EXPECT_EQ(enabledItems(popFile).join(QLatin1Char(' ')), QStringLiteral("MConnect ") + always);
    EXPECT_FALSE(popFile.stateMenuAction()->isEnabled());

    popFile.ClientLogin(true);
    EXPECT_EQ(
        enabledItems(popFile).join(QLatin1Char(' ')),
        QStringLiteral(
            "MConnectSet MDisconnect NS N18 N2 N14 N13 N16 N17 N3 N4 N77 cbPSV N11 N24 N7 MBorad N12 N1 N9 NCalExport "
            "NCalFeed N10 MExit"));

    // A login without an own record leaves the items that act in the user's name disabled, while
    // MDisconnect stays usable.
    popFile.ClientLogin(false); // without an own record nothing is sent in its name
    for (const TrayItem item : {TrayItem::N1, TrayItem::N7, TrayItem::N9, TrayItem::N10, TrayItem::N11, TrayItem::N24,
                                TrayItem::NCalExport, TrayItem::NCalFeed})
        EXPECT_FALSE(popFile.action(item)->isEnabled()) << popFile.action(item)->objectName().toStdString();
    EXPECT_TRUE(popFile.action(TrayItem::MDisconnect)->isEnabled());

    // Logging out brings back exactly the logged-out set.
    popFile.ClientLogout();
    EXPECT_EQ(enabledItems(popFile).join(QLatin1Char(' ')), QStringLiteral("MConnect ") + always);

    // While a login is under way MConnect carries the cancel caption, and calling Language again
    // must not put the plain login text back.
    popFile.setConnecting(true);
    EXPECT_EQ(popFile.action(TrayItem::MConnect)->text(), QStringLiteral("取消登录(&I)"));
    // Showing the board renews the texts; the caption of a login under way stays.
    popFile.Language(texts::SimplifiedChinese);
    EXPECT_EQ(popFile.action(TrayItem::MConnect)->text(), QStringLiteral("取消登录(&I)"));
}

// "自动登录" stores nothing, so a click must not flip its tick.
TEST(TrayMenu, AutoLoginKeepsItsTick)
{
    PopFile popFile;
    QList<TrayItem> fired;
    QObject::connect(&popFile, &PopFile::triggered, [&fired](TrayItem item) { fired.append(item); });
    // Three triggers from each start state would leave the tick flipped if the action toggled it,
    // so an unchanged tick shows the click does not change it.
    for (const bool ticked : {true, false}) {
        popFile.action(TrayItem::N14)->setChecked(ticked);
        popFile.action(TrayItem::N14)->trigger();
        popFile.action(TrayItem::N14)->trigger();
        popFile.action(TrayItem::N14)->trigger();
        EXPECT_EQ(popFile.action(TrayItem::N14)->isChecked(), ticked);
    }
    // Each trigger still emits triggered: three per pass over two passes gives 6.
    EXPECT_EQ(fired.size(), 6);
}

TEST(TrayMenu, OwnStateIsTicked)
{
    PopFile popFile;
    popFile.Language(texts::SimplifiedChinese);
    popFile.ClientLogin(true);
    struct Case {
        const char *state;
        int ticked;
    };
    const Case cases[] = {{"Online", 1}, {"忙碌", 2}, {"参加会议", 7}, {"显示为脱机", 9}, {"看书", 8}, {"Stop", 0}};
    for (const Case &c : cases) {
        // checkedItemFor returns an index counted from 0, while state actions are numbered from 1,
        // hence the + 1.
        popFile.markStateItem(presence::checkedItemFor(QString::fromUtf8(c.state), texts::SimplifiedChinese) + 1);
        for (int n = 1; n <= kStateItemCount; ++n)
            EXPECT_EQ(popFile.stateAction(n)->isChecked(), n == c.ticked) << c.state << " NS" << n;
    }
    // Logging out clears every tick.
    popFile.ClientLogout();
    for (int n = 1; n <= kStateItemCount; ++n)
        EXPECT_FALSE(popFile.stateAction(n)->isChecked());
}

TEST(TrayMenu, StateIconTable)
{
    const int base = texts::SimplifiedChinese;
    struct Case {
        const char *state;
        int icon;
    };
    const Case cases[] = {{"Stop", 0}, {"显示为脱机", 4}, {"Online", 1},   {"忙碌", 3},     {"马上回来", 2},
                          {"离开", 2}, {"接听电话", 3},   {"外出就餐", 2}, {"参加会议", 3}, {"看书", 2}};
    // The states share five tray icons, numbered 0 to 4.
    for (const Case &c : cases)
        EXPECT_EQ(presence::trayIconFor(QString::fromUtf8(c.state), base), c.icon) << c.state;
    // Each of the five icon indices must have an image, as must the two flash frames, the alert
    // icon and node images 10 to 12.
    for (int icon = 0; icon < 5; ++icon)
        EXPECT_FALSE(trayStateIcon(icon).isNull()) << icon;
    EXPECT_EQ(flashIcons().size(), 2);
    EXPECT_FALSE(alertIcon().isNull());
    for (int image : {10, 11, 12})
        EXPECT_FALSE(nodeImage(image).isNull()) << image;
}
