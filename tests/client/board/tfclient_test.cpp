/*
 * Drives the board window TFClient against a real month model and tray menu. The fixture fixes the
 * clock at 15 September 2010, 09:00, records the month of every request, logs in, and shows the
 * window at its design size. It then adds four plans for today at 10, 11, 12 and 13 o'clock, with
 * statuses 0, 1, 2, 0 and priorities 0 to 3. Tests click, hover and resize, trigger tray actions,
 * and read labels, cell views and the announcement list back by object name. The start-up tests
 * build their own window to check the order in which stored settings apply.
 */
#include "daycellview.h"
#include "monthboard.h"
#include "popfile.h"
#include "tfclient.h"

#include "boardheadlinemodel.h"
#include "texts.h"
#include "wiredate.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QRubberBand>
#include <QTest>
#include <QToolTip>

namespace {

const QDateTime kNow(QDate(2010, 9, 15), QTime(9, 0));

struct MonthBoardWindow : testing::Test {
    board::MonthBoard model;
    shell::PopFile popFile;
    // Declared after model and popFile, so the window is destroyed before both of them.
    std::unique_ptr<TFClient> window;
    QList<int> months;

    void SetUp() override
    {
        model.setClock([] { return kNow; });
        QObject::connect(&model, &board::MonthBoard::monthRequested,
                         [this](const TCBUpdateWho &w) { months.append(w.TheMonth); });
        window = std::make_unique<TFClient>(model, popFile);
        window->Language(texts::SimplifiedChinese);
        BoardAppearance look;
        look.Font = QFont(QStringLiteral("Noto Sans CJK SC"), 9);
        window->SetAllObjColor(look);
        window->resize(TFClient::kDesignSize);
        model.CreateCapiton(kNow.date());
        popFile.ClientLogin(true);
        // Both the tray menu and the window start logged in; setLoggedIn(false) further down hides
        // the navigation labels.
        window->setLoggedIn(true);
        window->show();
        const int statuses[] = {0, 1, 2, 0};
        for (int i = 0; i < 4; ++i) {
            TCBPlan p{};
            p.id = i + 1;
            p.ToName.set(QStringLiteral("王芳"));
            p.Title.set(QStringLiteral("季度报告 %1").arg(i + 1));
            // The plans start an hour apart from 10:00, so the second one reads 11:00:00 in the
            // label checks below.
            p.BeginDate = toWireDate(QDateTime(QDate(2010, 9, 15), QTime(10 + i, 0)));
            p.TheYear = 2010;
            p.TheMonth = 9;
            p.Status = statuses[i];
            p.priority = i;
            model.ProcessCBPlan(p);
        }
        // When TARNLY_TEST_GRAB names a folder, a picture of the ready window is saved there as
        // board-window.png.
        if (const QByteArray dir = qgetenv("TARNLY_TEST_GRAB"); !dir.isEmpty())
            window->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/board-window.png"));
    }

    // Labels are found by object name, so renaming one inside the window breaks these lookups.
    QLabel *label(const char *name) const { return window->findChild<QLabel *>(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(MonthBoardWindow, CellsFollowTheGridAndTheModel)
{
    EXPECT_EQ(window->size(), TFClient::kDesignSize);
    const QRect today = window->cellView(18)->geometry();
    // At width 750 the column is 106 pixels wide; a cell view is 2 pixels narrower than its column
    // and starts 1 pixel in, and cell 18 lies in column 3.
    EXPECT_EQ(today.width(), 106 - 2);
    EXPECT_EQ(today.left(), 3 * 106 + 1);
    // Row 0 of a cell view is the caption, so node(1) is the first plan; statuses 0, 1, 2, 0 order
    // the plans as 4, 2, 1, 3.
    EXPECT_EQ(window->cellView(18)->node(1)->data.id, 4) << "newest open plan first";
    EXPECT_EQ(label("lDate")->text(), QStringLiteral("2010-9"));
    EXPECT_EQ(label("suiImagePanel1")->text(), QStringLiteral("星期日"));

    // At width 400 the weekday captions fall back to one character, matching what weekdayCaption
    // gives for 400.
    window->resize(400, 400);
    EXPECT_EQ(label("suiImagePanel1")->text(), QStringLiteral("日"));
    window->resize(300, 200);
    // The width is kept, but the height is raised to the minimum of 322.
    EXPECT_EQ(window->size(), QSize(300, 322)) << "never below the minimum height";
}

TEST_F(MonthBoardWindow, ClickHoverAndDoubleClick)
{
    DayCellView *cell = window->cellView(18);
    QList<int> opened;
    QObject::connect(window.get(), &TFClient::planInfoRequested, [&](int id) { opened.append(id); });
    // Rows are taken as the font height plus 3 pixels; secondPlan is the middle of row 2, which
    // holds the second plan, id 2.
    const int rowHeight = cell->fontMetrics().height() + 3;
    const QPoint secondPlan(20, rowHeight * 2 + rowHeight / 2);
    QTest::mouseClick(cell->viewport(), Qt::LeftButton, {}, secondPlan);
    // A single click shows the plan's title and start time in Label2, selects the day and enables
    // the N7 tray action.
    EXPECT_EQ(label("Label2")->text(), QStringLiteral("季度报告 2 11:00:00"));
    EXPECT_EQ(window->thisDate(), QDate(2010, 9, 15));
    EXPECT_TRUE(popFile.action(shell::TrayItem::N7)->isEnabled());

    QTest::mouseDClick(cell->viewport(), Qt::LeftButton, {}, secondPlan);
    // Double-clicking the caption row opens nothing, so id 2 is the only one requested.
    QTest::mouseDClick(cell->viewport(), Qt::LeftButton, {}, QPoint(20, rowHeight / 2)); // caption: nothing
    EXPECT_EQ(opened, QList<int>{2});

    // Hovering over the caption row puts the cell's tooltip text into Label2.
    QTest::mouseMove(cell->viewport(), QPoint(20, rowHeight / 2));
    EXPECT_EQ(label("Label2")->text(), model.cell(18).tooltip);
}

// The caption row's tooltip tells the lunar day (and terms, festivals); a plan row has none.
TEST_F(MonthBoardWindow, TheCaptionRowShowsTheLunarDayAsItsTooltip)
{
    DayCellView *cell = window->cellView(18);
    ASSERT_FALSE(model.cell(18).tooltip.isEmpty());
    const int rowHeight = cell->fontMetrics().height() + 3;
    const QPoint caption(20, rowHeight / 2);
    // Rows are hit-tested by height: the caption row yields the cell tooltip, and row 1 yields an
    // empty string.
    EXPECT_EQ(cell->toolTipAt(caption), model.cell(18).tooltip);
    EXPECT_TRUE(cell->toolTipAt(QPoint(20, rowHeight + rowHeight / 2)).isEmpty());
    // A real ToolTip help event checks that the viewport hands toolTipAt's text to QToolTip;
    // hideText leaves no tip behind for later tests.
    QHelpEvent help(QEvent::ToolTip, caption, cell->viewport()->mapToGlobal(caption));
    QApplication::sendEvent(cell->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), model.cell(18).tooltip);
    QToolTip::hideText();
}

// The announcement list shows the whole headline line the store builds, newest first, and
// repeats it as the row's tooltip for a narrow list.
TEST_F(MonthBoardWindow, AnnouncementsShowTheirWholeHeadline)
{
    TCBBoardSub older{}, newer{};
    older.id = 7;
    older.Title.set(QStringLiteral("停电通知"));
    older.FromName.set(QStringLiteral("王芳"));
    older.WhoName.set(QStringLiteral("李强"));
    older.HintDate = toWireDate(QDateTime(QDate(2010, 9, 14), QTime(8, 0)));
    newer = older;
    newer.id = 8;
    newer.Title.set(QStringLiteral("周会改期"));
    window->addAnnouncement(older);
    window->addAnnouncement(newer);
    ASSERT_EQ(window->stBoard()->count(), 2);
    // The expected line comes from the same headlineText call, so only its start and the two names
    // are checked literally.
    const QString line = BoardHeadlineModel::headlineText(newer, texts::SimplifiedChinese);
    EXPECT_TRUE(line.startsWith(QStringLiteral("周会改期(")));
    EXPECT_TRUE(line.contains(QStringLiteral("王芳")) && line.contains(QStringLiteral("李强")));
    EXPECT_EQ(window->stBoard()->item(0)->text(), line);
    EXPECT_EQ(window->stBoard()->item(0)->toolTip(), line);
    // Newest first puts the older announcement, id 7, in row 1; its id is kept under Qt::UserRole,
    // which is what removeAnnouncement matches.
    EXPECT_EQ(window->stBoard()->item(1)->data(Qt::UserRole).toInt(), 7);
    window->removeAnnouncement(8);
    EXPECT_EQ(window->stBoard()->count(), 1);
}

TEST_F(MonthBoardWindow, NavigationLabelsAskForTheMonth)
{
    // Label4 steps one month forward, Label5 one month back, and Label6 returns to today's month,
    // giving 10, 11, 10, 9.
    QTest::mouseClick(label("Label4"), Qt::LeftButton);
    QTest::mouseClick(label("Label4"), Qt::LeftButton);
    QTest::mouseClick(label("Label5"), Qt::LeftButton);
    QTest::mouseClick(label("Label6"), Qt::LeftButton);
    EXPECT_EQ(months, (QList<int>{10, 11, 10, 9}));
    EXPECT_EQ(label("lDate")->text(), QStringLiteral("2010-9"));
    window->setLoggedIn(false);
    EXPECT_FALSE(label("Label4")->isVisible());
}

TEST_F(MonthBoardWindow, FullScreenCellAndBack)
{
    DayCellView *today = window->cellView(18);
    // N13 spreads today's cell over the whole window, hides the other cells and leaves N16
    // checked.
    popFile.action(shell::TrayItem::N13)->trigger();
    EXPECT_TRUE(popFile.action(shell::TrayItem::N16)->isChecked());
    EXPECT_EQ(today->width(), window->width());
    EXPECT_FALSE(window->cellView(1)->isVisible());
    popFile.action(shell::TrayItem::N13)->trigger();
    EXPECT_TRUE(window->cellView(1)->isVisible());
    // Back in the grid, the cell returns to its column width of 106 minus 2.
    EXPECT_EQ(today->width(), 104);
}

TEST_F(MonthBoardWindow, CloseShrinksTowardsTheTrayAndHides)
{
    const QRect tray(1200, 0, 24, 24);
    // The close rule and the tray rectangle are injected as callables, so no tray host is needed.
    window->closeEndsProgram = [] { return false; };
    window->trayArea = [tray] { return tray; };
    const QRect shown = window->frameGeometry();
    // Closing hides the window and leaves a QRubberBand whose animation runs from the window's
    // frame rectangle to the tray rectangle.
    window->close();
    EXPECT_FALSE(window->isVisible());
    QPointer<QPropertyAnimation> zoom;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *frame = qobject_cast<QRubberBand *>(top))
            zoom = frame->findChild<QPropertyAnimation *>();
    }
    ASSERT_TRUE(zoom);
    EXPECT_EQ(zoom->startValue().toRect(), shown);
    EXPECT_EQ(zoom->endValue().toRect(), tray);
    // The finished animation is deleted, which nulls the QPointer; qWaitFor gives up after its
    // default timeout.
    EXPECT_TRUE(QTest::qWaitFor([&] { return zoom.isNull(); }));
}

// Without a tray host the board still hides, and a box says how it comes back.
TEST_F(MonthBoardWindow, ClosingWithoutATrayHostSaysHowTheBoardComesBack)
{
    // The same window is shown and closed twice, first with a tray host and then without one.
    for (const bool tray : {true, false}) {
        window->show();
        window->closeEndsProgram = [] { return false; };
        window->hasTray = [tray] { return tray; };
        window->close();
        EXPECT_FALSE(window->isVisible()) << tray;
        QMessageBox *told = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            // Only a visible message box counts as the notice.
            if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible())
                told = box;
        }
        ASSERT_EQ(told != nullptr, !tray);
        if (told) {
            EXPECT_EQ(told->text(), texts::text(texts::SimplifiedChinese, 438));
            told->close();
        }
    }
}

TEST_F(MonthBoardWindow, BackgroundColourIsThePicturesOrTheWindowColour)
{
    // The default picture is a dark slate, far from the bright default window colour.
    BoardAppearance look = window->appearance();
    // FaceFile points at the picture inside the program's resources under ":/client/".
    look.FaceFile = QStringLiteral(":/client/") + look.Face;
    window->SetAllObjColor(look);
    const QColor shown = window->backgroundColour();
    // With a picture the colour comes from the picture: lightness under 100 and unlike FormColor;
    // with no picture FormColor is used unchanged.
    EXPECT_LT(shown.lightness(), 100);
    EXPECT_NE(shown, look.FormColor);
    look.Face.clear();
    look.FaceFile.clear();
    window->SetAllObjColor(look);
    EXPECT_EQ(window->backgroundColour(), look.FormColor);
}

TEST(MonthBoardWindowAtStart, StoredSizeChoosesTheCaptionsBeforeTheWindowShows)
{
    board::MonthBoard model;
    model.setClock([] { return kNow; });
    shell::PopFile popFile;
    TFClient window(model, popFile);
    window.Language(texts::SimplifiedChinese);
    // applyStoredSize runs before the window is ever shown, yet the next rebuild already uses the
    // stored width: 317 gives the short caption "1", and 750 gives the long one.
    for (const int width : {317, 750}) {
        window.applyStoredSize(QSize(width, 575));
        model.ClearAll();
        model.CreateCapiton(kNow.date());
        EXPECT_EQ(model.cell(4).caption->text, width == 317 ? QStringLiteral("1") : QStringLiteral("9月1日")) << width;
    }
}

// AllScreen=1 read at start, before the month exists, shows today's cell over the board once the
// month is built; the first click then leaves full screen.
TEST(MonthBoardWindowAtStart, StoredFullScreenIsRestored)
{
    board::MonthBoard model;
    model.setClock([] { return kNow; });
    shell::PopFile popFile;
    popFile.ClientLogin(true);
    TFClient window(model, popFile);
    window.Language(texts::SimplifiedChinese);
    window.setFullScreenCell(true);
    model.CreateCapiton(kNow.date());
    window.show();
    QAction *n13 = popFile.action(shell::TrayItem::N13);
    EXPECT_TRUE(n13->isChecked());
    EXPECT_EQ(window.cellView(18)->width(), window.width());
    EXPECT_FALSE(window.cellView(1)->isVisible());
    n13->trigger();
    EXPECT_FALSE(n13->isChecked());
    EXPECT_TRUE(window.cellView(1)->isVisible());
    EXPECT_EQ(window.cellView(18)->width(), 104);
}

// The stored position is judged with the design size, before the stored size is applied.
TEST(MonthBoardWindowAtStart, StoredPositionIsCheckedAgainstTheDesignSize)
{
    board::MonthBoard model;
    shell::PopFile popFile;
    TFClient window(model, popFile);
    // The small stored size 317x296 is applied first; judged by that size, (-300, -200) would
    // fail, but the design size 750x575 accepts it.
    window.applyStoredSize(QSize(317, 296));
    const struct {
        QPoint stored;
        bool applied;
    } cases[] = {
        {{-300, -200}, true}, // beyond half the small window, within half the design size
        {{-400, 0}, false},
        {{0, -300}, false},
        {{40, 50}, true},
    };
    // -300 and -200 stay within 375 and 287.5, half of 750 and of 575, whereas -400 goes past 375
    // and -300 goes past 287.5.
    for (const auto &c : cases) {
        // The window starts each case at (7, 9), so a refused position shows up as no move at all.
        window.move(7, 9);
        window.applyStoredPosition(c.stored);
        EXPECT_EQ(window.pos(), c.applied ? c.stored : QPoint(7, 9)) << c.stored.x() << ',' << c.stored.y();
    }
}

TEST_F(MonthBoardWindow, InformationPanelFitsFromTheSmallestBoardUp)
{
    // kMinimumSize, a narrow 317x322 board and the design size cover the panel from smallest to
    // largest.
    for (const QSize size : {TFClient::kMinimumSize, QSize(317, 322), TFClient::kDesignSize}) {
        window->resize(size);
        QLabel *date = label("lDate");
        QLabel *lunar = label("lRong");
        const QWidget *panel = date->parentWidget();
        // The date text is taken as vertically centred in its label, so it ends at the label's
        // middle plus half the font height.
        const int dateTextBottom = date->y() + (date->height() + date->fontMetrics().height()) / 2;
        const int textBottom = lunar->isVisible() ? lunar->geometry().bottom() : dateTextBottom;
        for (const char *name : {"lAdd", "Label5", "Label4", "Label6"}) {
            const QRect button = label(name)->geometry();
            EXPECT_LE(textBottom, button.top()) << size.width() << name;
            EXPECT_TRUE(panel->rect().contains(button)) << size.width() << name;
        }
        // The lunar line appears only at the design size, the largest one tested; at the smaller
        // sizes the date alone must clear the buttons.
        EXPECT_EQ(lunar->isVisible(), size == TFClient::kDesignSize) << size.width();
    }
}
