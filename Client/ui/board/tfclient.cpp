/*
 * Builds and drives the month board window: weekday captions, one DayCellView per model cell, an
 * information panel with four navigation labels, an announcement list, a status line and a gauge.
 * The MonthBoard model feeds it: monthBuilt refreshes every cell and cellChanged refreshes one.
 * layOut places all widgets from the geometry that board::ClearAll computes for the window size.
 * An event filter on labels, panels and cell viewports starts window drags and handles the
 * navigation labels, while cell signals select rows and request plan details. Four tray actions
 * toggle display modes and re-emit modeChanged.
 */
#include "tfclient.h"

#include "boardheadlinemodel.h"
#include "boardtexts.h"
#include "daycellview.h"
#include "messagebox.h"
#include "monthboard.h"
#include "popfile.h"
#include "seethrough.h"
#include "shellicons.h"
#include "texts.h"
#include "wiredate.h"
#include "windowdrag.h"
#include "windowhelpers.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>

using board::kCellCount;

TFClient::TFClient(board::MonthBoard &model, shell::PopFile &popFile, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::Tool)
    , m_model(model)
    , m_popFile(popFile)
    , m_drag(new WindowDrag(this))
{
    setObjectName(QStringLiteral("FClient"));
    // A window with an alpha channel, so that the see-through mode needs no new window.
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumSize(kMinimumSize);
    resize(kDesignSize);
    // m_thisDate starts at the model's today and later follows the begin date of each clicked row.
    m_thisDate = m_model.today();
    // Creates every child widget; their geometry is set only later, by layOut on resize.
    buildWidgets();

    connect(&m_model, &board::MonthBoard::monthBuilt, this, &TFClient::refreshCells);
    connect(&m_model, &board::MonthBoard::cellChanged, this, [this](int n) {
        // The model numbers cells from 1 and the array from 0; the see-through mask is recomputed
        // for the new content.
        m_cells[n - 1]->setCell(&m_model.cell(n));
        if (m_transparent)
            updateSeeThroughMask();
    });
    connect(m_drag, &WindowDrag::moved, this, &TFClient::positionStored);

    // Ties a tray action to a mode setter through a member pointer, running the setter before
    // modeChanged. Example: checking N3 calls setTranslucent(true) and then emits modeChanged(N3,
    // true).
    auto mode = [this](shell::TrayItem item, auto apply) {
        connect(m_popFile.action(item), &QAction::triggered, this, [this, item, apply](bool on) {
            (this->*apply)(on);
            emit modeChanged(item, on);
        });
    };
    mode(shell::TrayItem::N3, &TFClient::setTranslucent);
    mode(shell::TrayItem::N4, &TFClient::setTransparentBackground);
    mode(shell::TrayItem::N13, &TFClient::setFullScreenCell);
    mode(shell::TrayItem::N77, &TFClient::setScrollBars);
}

QLabel *TFClient::makeLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->installEventFilter(this);
    return label;
}

void TFClient::buildWidgets()
{
    m_pTop = new QWidget(this);
    m_pTop->setObjectName(QStringLiteral("pTop"));
    m_pTop->installEventFilter(this);
    for (int i = 0; i < 7; ++i) {
        m_weekdays[i] = makeLabel(QStringLiteral("suiImagePanel%1").arg(i + 1), this);
        m_weekdays[i]->setAlignment(Qt::AlignCenter);
    }
    for (int n = 1; n <= kCellCount; ++n) {
        auto *cell = new DayCellView(n, this);
        cell->setAppearance(&m_appearance);
        // The filter sits on the viewport rather than the cell, so eventFilter recognises cells by
        // the watched object's parent.
        cell->viewport()->installEventFilter(this);
        connect(cell, &DayCellView::rowClicked, this, &TFClient::onRowClicked);
        connect(cell, &DayCellView::rowDoubleClicked, this, &TFClient::onRowDoubleClicked);
        connect(cell, &DayCellView::rowHovered, this, &TFClient::onRowHovered);
        connect(cell, &QWidget::customContextMenuRequested, this,
                [this, cell](const QPoint &p) { showCellMenu(cell->mapToGlobal(p)); });
        m_cells[n - 1] = cell;
    }

    m_hintPanel = new QWidget(this);
    m_hintPanel->setObjectName(QStringLiteral("suiImagePanelHint"));
    m_hintPanel->installEventFilter(this);
    m_lDate = makeLabel(QStringLiteral("lDate"), m_hintPanel);
    m_lRong = makeLabel(QStringLiteral("lRong"), m_hintPanel);
    m_lAdd = makeLabel(QStringLiteral("lAdd"), m_hintPanel);
    m_Label5 = makeLabel(QStringLiteral("Label5"), m_hintPanel);
    m_Label4 = makeLabel(QStringLiteral("Label4"), m_hintPanel);
    m_Label6 = makeLabel(QStringLiteral("Label6"), m_hintPanel);
    // Labels and marks pair by index, in the order eventFilter uses: "+" asks for a new plan, "<"
    // and ">" move the query date by -1 and +1, and "!" passes 0.
    const QStringList marks = {QStringLiteral("+"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("!")};
    const QList<QLabel *> nav = {m_lAdd, m_Label5, m_Label4, m_Label6};
    for (int i = 0; i < nav.size(); ++i) {
        nav[i]->setText(marks[i]);
        nav[i]->setAlignment(Qt::AlignCenter);
        nav[i]->setCursor(Qt::PointingHandCursor);
        // They stay hidden until setLoggedIn shows them.
        nav[i]->hide();
    }

    m_panel8 = new QWidget(this);
    m_panel8->setObjectName(QStringLiteral("suiImagePanel8"));
    m_stBoard = new QListWidget(m_panel8);
    m_stBoard->setObjectName(QStringLiteral("stBoard"));
    m_stBoard->setFrameShape(QFrame::NoFrame);
    m_stBoard->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stBoard->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_stBoard->setContextMenuPolicy(Qt::CustomContextMenu);
    m_stBoard->viewport()->setAutoFillBackground(false);
    connect(m_stBoard, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        // Ends any drag begun by the first press, then requests the announcement by the id stored
        // in UserRole.
        m_drag->stop();
        emit boardInfoRequested(item->data(Qt::UserRole).toInt());
    });
    connect(m_stBoard, &QListWidget::itemClicked, this, [this] {
        // Outside full screen and while logged in, a click makes the list itself the full-screen
        // candidate.
        if (!m_fullScreen && m_popFile.isLoggedIn()) {
            m_popFile.action(shell::TrayItem::N13)->setEnabled(true);
            chooseFullScreenCell(m_stBoard);
        }
    });
    connect(m_stBoard, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { showCellMenu(m_stBoard->mapToGlobal(p)); });

    m_Label2 = makeLabel(QStringLiteral("Label2"), this);
    m_Gauge = new QProgressBar(this);
    m_Gauge->setObjectName(QStringLiteral("Gauge"));
    m_Gauge->setTextVisible(false);
    m_Gauge->setMaximumHeight(4);
    m_Gauge->hide();
}

void TFClient::Language(int base)
{
    m_base = base;
    m_model.setLanguage(base);
    for (int i = 0; i < 7; ++i)
        m_weekdays[i]->setText(board::weekdayCaption(base, i, width()));
    setWindowTitle(texts::text(base, 287));
    m_popFile.Language(base);
}

void TFClient::refreshCells()
{
    for (int n = 1; n <= kCellCount; ++n)
        m_cells[n - 1]->setCell(&m_model.cell(n));
    // Reset so that the first hover after a rebuild updates the status line, even over a node at
    // the same address.
    m_hoverNode = nullptr;
    m_lDate->setText(m_model.lDate());
    m_lRong->setText(m_model.lRong());
    m_lRong->setVisible(!m_compactPanel && !m_model.lRong().isEmpty());
    // Full screen restored at start has no cell yet: today's cell becomes it once the month is built.
    if (m_model.ToDayTree() > 0 && (!m_fullScreen || !m_theTree)) {
        if (m_popFile.isLoggedIn())
            m_popFile.action(shell::TrayItem::N13)->setEnabled(true);
        chooseFullScreenCell(m_cells[m_model.ToDayTree() - 1]);
        if (m_fullScreen)
            setFullScreenCell(true);
    }
    if (m_transparent)
        updateSeeThroughMask();
}

void TFClient::chooseFullScreenCell(QWidget *cell)
{
    m_theTree = cell;
}

void TFClient::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_model.setWindowWidth(width());
    for (int i = 0; i < 7; ++i)
        m_weekdays[i]->setText(board::weekdayCaption(m_base, i, width()));
    layOut();
}

void TFClient::layOut()
{
    m_geometry = board::ClearAll(size());
    const int top = board::kDesignTopHeight;
    m_pTop->setGeometry(0, 0, width(), top);
    for (int i = 0; i < 7; ++i)
        m_weekdays[i]->setGeometry(m_geometry.weekdayCaptions[i].adjusted(0, 0, 0, -8));
    for (int n = 1; n <= kCellCount; ++n)
        m_cells[n - 1]->setGeometry(m_geometry.cells[n - 1].adjusted(1, 1, -1, -1));
    m_hintPanel->setGeometry(m_geometry.infoPanel);
    m_panel8->setGeometry(m_geometry.announcementPanel);

    const int pw = m_hintPanel->width();
    const int ph = m_hintPanel->height();
    const int line = fontMetrics().height() + 4;
    // Small boards leave too little height for the month, the lunar line and the buttons in
    // large type: the month and the buttons then take the window font and the lunar line goes.
    m_compactPanel = ph < 3 * line + 22;
    applyPanelFonts();
    m_lRong->setVisible(!m_compactPanel && !m_model.lRong().isEmpty());
    m_lDate->setGeometry(6, m_compactPanel ? 1 : 4, pw - 12, m_compactPanel ? line : line + 6);
    m_lRong->setGeometry(6, 4 + line + 6, pw - 12, line);
    const int navLeft = m_compactPanel ? 2 : 6;
    // The four labels share the width equally, at least 14 pixels each. Example: a 130-pixel panel
    // in normal mode gives (130 - 12) / 4 = 29.
    const int navWidth = std::max(14, (pw - 2 * navLeft) / 4);
    const int navTop = m_compactPanel ? ph - line - 3 : ph - line - 12;
    const int navHeight = m_compactPanel ? line + 2 : line + 8;
    const QList<QLabel *> nav = {m_lAdd, m_Label5, m_Label4, m_Label6};
    for (int i = 0; i < nav.size(); ++i)
        nav[i]->setGeometry(navLeft + i * navWidth, navTop, navWidth, navHeight);

    const int bw = m_panel8->width();
    if (m_stBoardNarrow) {
        // Narrow mode keeps the list at the right, two fifths of the panel rounded to an even
        // width. Example: bw = 250 gives 50 * 2 = 100.
        const int narrow = board::roundHalfEven(bw / 5.0) * 2;
        m_stBoard->setGeometry(bw - narrow, 0, narrow, m_panel8->height());
    } else {
        m_stBoard->setGeometry(0, 0, bw, m_panel8->height());
    }
    // The status line runs 16 pixels high just above the 3-pixel gauge at the very bottom.
    m_Label2->setGeometry(4, height() - 19, width() - 8, 16);
    m_Gauge->setGeometry(0, height() - 3, width(), 3);
    if (m_fullScreen && m_theTree)
        m_theTree->setGeometry(rect().adjusted(0, 0, 0, -20));
    if (m_transparent)
        updateSeeThroughMask();
}

QSize TFClient::applyStoredSize(QSize stored)
{
    // Example: a stored 100x900 on a 1920x1040 available area becomes 158x900, and 800x2000
    // becomes 800x1040.
    QSize s = stored.expandedTo(kMinimumSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        s = s.boundedTo(screen->availableGeometry().size()).expandedTo(kMinimumSize);
    resize(s);
    // A hidden window gets its resize event only when shown; the month built before that
    // must already know the width its captions are made for.
    m_model.setWindowWidth(width());
    return size();
}

void TFClient::applyStoredPosition(QPoint p)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen, a 1024x768 area is assumed.
    const QSize area = screen ? screen->geometry().size() : QSize(1024, 768);
    // Checked against the design size, as at start-up before the stored size is applied: a
    // small stored size must not let the window start mostly off the screen.
    const QSize design = kDesignSize;
    // Accepted only when less than half the design size hangs off the top or left and more than 30
    // pixels stay on screen at the right and bottom. Example: on 1920x1080, x = -300 passes (above
    // -375), but y = 1060 fails (not below 1050), and the window keeps its place.
    if (p.y() > -design.height() / 2 && p.x() > -design.width() / 2 && p.y() < area.height() - 30
        && p.x() < area.width() - 30)
        move(p);
}

void TFClient::setLoggedIn(bool loggedIn)
{
    for (QLabel *label : {m_lAdd, m_Label5, m_Label4, m_Label6})
        label->setVisible(loggedIn);
}

void TFClient::setStatusText(const QString &text)
{
    m_Label2->setText(text);
}

void TFClient::setGauge(int current, int count, bool visible)
{
    // A maximum of at least 1 keeps a zero count from giving QProgressBar's busy indicator;
    // current is not clamped here.
    m_Gauge->setMaximum(std::max(1, count));
    m_Gauge->setValue(current);
    m_Gauge->setVisible(visible);
}

void TFClient::addAnnouncement(const TCBBoardSub &headline)
{
    const QString text = BoardHeadlineModel::headlineText(headline, m_base);
    auto *item = new QListWidgetItem(text);
    item->setToolTip(text);
    // The id in UserRole is what double clicks and removeAnnouncement read back.
    item->setData(Qt::UserRole, headline.id);
    item->setForeground(m_appearance.OtherColor);
    // Inserted at the top, so the latest addition is listed first.
    m_stBoard->insertItem(0, item);
}

void TFClient::removeAnnouncement(int boardId)
{
    // Walks backwards so that takeItem shifts no rows still to be checked; every item with the id
    // goes, duplicates included.
    for (int i = m_stBoard->count() - 1; i >= 0; --i) {
        if (m_stBoard->item(i)->data(Qt::UserRole).toInt() == boardId)
            delete m_stBoard->takeItem(i);
    }
}

void TFClient::clearAnnouncements()
{
    m_stBoard->clear();
}

void TFClient::showCellMenu(const QPoint &global)
{
    QMenu menu(this);
    m_popFile.fillMenu(&menu);
    menu.exec(global);
}

void TFClient::onRowClicked(DayCellView *cell, int row)
{
    // A press that became a window drag does not select.
    if (m_drag->MoveFlag())
        return;
    // Outside full screen, the clicked cell becomes the full-screen candidate; in full screen the
    // current choice stays.
    if (!m_fullScreen) {
        if (m_popFile.isLoggedIn())
            m_popFile.action(shell::TrayItem::N13)->setEnabled(true);
        chooseFullScreenCell(cell);
    }
    // Only one cell on the board keeps a selection.
    for (DayCellView *other : m_cells) {
        if (other != cell && other->selectedRow() >= 0)
            other->setSelectedRow(-1);
    }
    const board::PlanNode *n = cell->node(row);
    if (!n)
        return;
    // Runs for caption rows too, so a click on a day's caption also moves m_thisDate.
    m_thisDate = fromWireDate(n->data.BeginDate).date();
    // Caption rows only move the date; plans also show their status line and enable N7.
    if (n->stateIndex != board::kCaptionState) {
        m_Label2->setText(board::planStatusLine(n->data));
        if (m_popFile.isLoggedIn())
            m_popFile.action(shell::TrayItem::N7)->setEnabled(true);
    }
}

void TFClient::onRowDoubleClicked(DayCellView *cell, int row)
{
    // Ends the drag begun by the double click's first press.
    m_drag->stop();
    const board::PlanNode *n = cell->node(row);
    if (n && n->stateIndex != board::kCaptionState)
        emit planInfoRequested(n->data.id);
}

void TFClient::onRowHovered(DayCellView *cell, int row)
{
    // Hovers are ignored while dragging or while N16 is checked.
    if (m_drag->MoveFlag() || m_popFile.action(shell::TrayItem::N16)->isChecked())
        return;
    const board::PlanNode *n = cell->node(row);
    if (!n || n == m_hoverNode)
        return;
    m_hoverNode = n;
    // A caption shows the cell's tooltip text, and a plan shows its own text.
    m_Label2->setText(n->stateIndex == board::kCaptionState ? m_model.cell(cell->number()).tooltip : n->text);
}

bool TFClient::eventFilter(QObject *watched, QEvent *event)
{
    // Cell viewports are recognised by their parent; labels and panels are not.
    const bool onCell = qobject_cast<DayCellView *>(watched->parent()) != nullptr;
    const bool moving = m_popFile.action(shell::TrayItem::N16)->isChecked();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        // Left presses start a drag everywhere except on cells, where they do so only while N16 is
        // checked.
        if (e->button() == Qt::LeftButton && (!onCell || moving))
            m_drag->press(e->globalPosition().toPoint());
        if (watched == m_lAdd) {
            m_drag->stop();
            emit newPlanRequested();
        } else if (watched == m_Label5) {
            m_model.setQueryDate(-1);
        } else if (watched == m_Label4) {
            m_model.setQueryDate(1);
        } else if (watched == m_Label6) {
            m_model.setQueryDate(0);
        }
        // On a cell with N16 checked the press is swallowed, so the cell neither selects nor
        // emits; otherwise it reaches its target.
        return onCell && moving;
    }
    case QEvent::MouseMove:
        if (m_drag->MoveFlag()) {
            m_drag->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            // Moves on a cell are swallowed in the same case, so they emit no hover.
            return onCell && moving;
        }
        break;
    // Every release ends a drag and still reaches its target.
    case QEvent::MouseButtonRelease: m_drag->release(); break;
    default: break;
    }
    return false;
}

void TFClient::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Captions and texts are reapplied on each show, and the window returns to the bottom of the
    // stack.
    Language(m_base);
    lower();
    if (m_fullScreen)
        setFullScreenCell(true);
    emit hiddenChanged(false);
}

void TFClient::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit hiddenChanged(true);
}

void TFClient::closeEvent(QCloseEvent *event)
{
    // When closeEndsProgram is unset or returns false, the close is refused and the board only
    // hides.
    if (closeEndsProgram && closeEndsProgram()) {
        event->accept();
        QCoreApplication::quit();
        return;
    }
    event->ignore();
    // The frame shrinks towards the tray on its own timer; the board is hidden at once.
    const bool visible = isVisible();
    // The zoom runs only for a visible board, towards trayArea's rectangle, or an empty one when
    // trayArea is unset.
    if (visible)
        util::ZoomEffect(this, util::zaMinimize, trayArea ? trayArea() : QRect());
    hide();
    // A message is shown only when a visible board closes and hasTray is set but reports no icon.
    if (visible && hasTray && !hasTray())
        common::showMessage(nullptr, texts::text(m_base, 287), texts::text(m_base, 438));
}
