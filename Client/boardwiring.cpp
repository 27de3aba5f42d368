/*
 * Builds the client's visible side around one ClientCore: the month model, the shell (tray, popup
 * menu, alerts and window openers) and the board window. The constructor ties them together with
 * signal connections. Core data flows into the model, which turns plans into day cells and asks
 * the core for months and alerts. The board's signals and the menu's items flow back as core calls
 * or settings writes. start() must run after construction to create the hidden windows, apply
 * stored settings, start the core, draw today's month and show the tray and board. Two timers are
 * shared state: the plan alert timer starts on a login with a known user and stops on logout, and
 * the exit timer delays the quit after Exit.
 */
#include "boardwiring.h"

#include "autostart.h"
#include "boardappearance.h"
#include "clientcore.h"
#include "colortext.h"
#include "eventsound.h"
#include "fonttext.h"
#include "menuwindows.h"
#include "organisationmodel.h"
#include "ownstateprompt.h"
#include "planreminder.h"
#include "shellicons.h"
#include "texts.h"
#include "tfclient.h"
#include "unreadmessages.h"
#include "wiredate.h"

#include <QApplication>
#include <QFileInfo>

namespace {
// Text number of the program title, used as the application display name and as the start of the
// tray tooltip.
constexpr int kTitleText = 453;
// Settings section passed with the board's colour, font, size and mode entries.
const QString kFormStore = QStringLiteral("FormStore");
} // namespace

BoardWiring::BoardWiring(ClientCore &core, QObject *parent)
    : QObject(parent)
    , m_core(core)
    , m_board(std::make_unique<TFClient>(m_model, m_shell.popFile()))
{
    // The shell gets the board pointer before any connection or opener can use it.
    m_shell.setBoard(m_board.get());
    m_tPlanAlert.setInterval(board::kPlanAlertIntervalMs);
    m_exitTimer.setSingleShot(true);
    // MExitClick starts this timer so the logout request and the repaint get half a second of
    // event loop before quit() runs.
    m_exitTimer.setInterval(500);
    // All connections are made here, before start(), so nothing the core emits while starting is
    // missed.
    wireCore();
    wireMenu();
    wireBoard();
}

// Each callback captures this, so the returned context must not be used after this object is gone.
shell::ShellContext BoardWiring::windowContext()
{
    shell::ShellContext context(m_shell.openers(), m_core);
    context.stopFlashing = [this] { m_shell.tray().stopFlashing(); };
    context.warn = [this](const QString &title, const QString &text) {
        m_shell.tray().showBalloon(title, text, QSystemTrayIcon::Critical, 10);
    };
    context.setAlertTime = [this](int seconds) { m_shell.alerts().setMsgTime(seconds); };
    context.board = m_board.get();
    // Step 0 jumps the model to today's month and makes it request that month's plans from the
    // core.
    context.rebuildBoard = [this] { m_model.setQueryDate(0); };
    return context;
}

BoardWiring::~BoardWiring() = default;

void BoardWiring::start()
{
    // The long-lived windows are made hidden at start; their issues register what they are.
    for (const shell::Window name : {shell::Window::TFSysInfo, shell::Window::TFColor, shell::Window::TFFileList})
        m_shell.openers().createHidden(name);
    // The alert of the day comes with the core's start: the user's alert time and font first.
    applySettings();
    m_core.start();
    // The cells are emptied first because SetTree keeps any cell that already has a caption.
    m_model.ClearAll();
    m_model.CreateCapiton(m_model.today());
    m_shell.tray().show();
    m_shell.registerHotKeys();
    // The board is shown last, after its size, position, colours and menu ticks are in place.
    m_board->show();
}

BoardAppearance BoardWiring::readAppearance()
{
    // A default BoardAppearance supplies every fallback value.
    BoardAppearance look;
    auto colour = [this](const char *name, QColor fallback) {
        // A missing or unreadable colour text yields an empty optional, so the default colour of
        // that field is kept.
        return util::colorFromText(m_core.settings().RegRead(QString::fromLatin1(name), kFormStore)).value_or(fallback);
    };
    look.FormColor = colour("FormColor", look.FormColor);
    look.OverColor = colour("OverColor", look.OverColor);
    look.DoingColor = colour("DoingColor", look.DoingColor);
    look.WaitColor = colour("WaitColor", look.WaitColor);
    look.WeekColor = colour("WeekColor", look.WeekColor);
    look.OtherColor = colour("OtherColor", look.OtherColor);
    look.AlphaBlendValue = m_core.settings().AlphaBlendValue();
    look.Face = m_core.settings().Face();
    // The picture file is looked up from the face number just read.
    look.FaceFile = m_core.paths().pictureFile(look.Face);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    const QString package =
        m_core.settings().RegRead(QStringLiteral("FontPackage"),
                                  QStringLiteral("SYSTEM/CurrentControlSet/Control/FontAssoc/Associated DefaultFonts"));
    // A non-empty font package replaces the starting family; the size is then set to 9 points
    // either way.
    if (!package.isEmpty())
        font.setFamily(package);
    font.setPointSize(9);
    const QString stored = m_core.settings().RegRead(QStringLiteral("FormFont"), kFormStore);
    // A stored FormFont string, when present, overrides the family and size set above.
    if (!stored.isEmpty())
        util::StringToFont(stored, font);
    look.Font = font;
    return look;
}

void BoardWiring::applySettings()
{
    const int base = m_core.language();
    ClientSettings &s = m_core.settings();
    QCoreApplication::instance()->setProperty("applicationDisplayName", texts::text(base, kTitleText));
    m_board->Language(base);
    m_shell.alerts().setLanguage(base);
    m_shell.alerts().setMsgTime(s.MsgTime());

    // The board may return a different size from the stored one, and then the adjusted size is
    // written back, so the next start reads what the board actually uses.
    const QSize size = m_board->applyStoredSize(QSize(s.Width(), s.Height()));
    if (size != QSize(s.Width(), s.Height())) {
        s.RegWrite(QStringLiteral("Width"), QString::number(size.width()), kFormStore);
        s.RegWrite(QStringLiteral("Height"), QString::number(size.height()), kFormStore);
    }
    m_board->applyStoredPosition(QPoint(s.Left(), s.Top()));

    shell::PopFile &menu = m_shell.popFile();
    // The menu ticks mirror the stored flags so the first click toggles the right way.
    menu.action(shell::TrayItem::N14)->setChecked(s.UnShow());
    menu.action(shell::TrayItem::cbPSV)->setChecked(s.PSV());
    // Full screen is restored, not only ticked: a tick without the mode made the first click untick it.
    m_board->setFullScreenCell(s.AllScreen());
    menu.action(shell::TrayItem::N3)->setChecked(s.AlphaBlend());
    const BoardAppearance look = readAppearance();
    m_board->SetAllObjColor(look);
    m_board->setTransparentBackground(s.TransparentColor());
    m_board->setTranslucent(s.AlphaBlend());
    // These callbacks read their state on every call, so a changed setting or tray position is
    // seen without rewiring.
    m_board->closeEndsProgram = [this] { return m_core.settings().closeEndsProgram(); };
    m_board->trayArea = [this] { return m_shell.tray().geometry(); };
    m_board->hasTray = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    m_board->setWindowTitle(texts::text(base, 287));
    // Tray tooltip is title plus text 152 with icon 0 until the first presenceChanged replaces it.
    m_shell.tray().showPresence(texts::text(base, kTitleText) + texts::text(base, 152), 0);
}

void BoardWiring::wireCore()
{
    ClientCore &core = m_core;
    shell::ShellController &sh = m_shell;
    // Plans and deletions from the core go straight into the model, which places them in day
    // cells.
    connect(&core, &ClientCore::planReceived, &m_model, &board::MonthBoard::ProcessCBPlan);
    connect(&core, &ClientCore::planDeleted, &m_model, &board::MonthBoard::ProcessDelCBPlan);
    // A month chosen on the model becomes a core request for every plan of that year and month.
    connect(&m_model, &board::MonthBoard::monthRequested, this,
            [this](const TCBUpdateWho &who) { m_core.sendUpdateAllPlan(who.TheYear, who.TheMonth); });
    connect(&m_model, &board::MonthBoard::alertRequested, this,
            [this](const QString &title, const QString &text, int planId) {
                m_shell.alerts().ShowAlert(title, text, false, 0, 0, planId);
            });
    connect(&core, &ClientCore::alert, this, [&sh](const AlertRequest &a) {
        sh.alerts().ShowAlert(a.title, a.text, a.autoClose, a.icon, 0, 0, a.boardId, a.msgId);
    });
    // The alert of the day is shown with auto-close on, unlike plan alerts.
    connect(&core, &ClientCore::alertOfTheDayReady, this,
            [&sh](const QString &title, const QString &text) { sh.alerts().ShowAlert(title, text, true, 0); });
    // The alerts pull the board's current font and send plan or board info requests through the
    // core on demand.
    sh.alerts().currentFont = [this] { return m_board->appearance().Font; };
    sh.alerts().requestPlan = [this](int id) { return m_core.sendPlanInfo(id); };
    sh.alerts().requestBoard = [this](int id) { return m_core.sendBoardInfo(id); };
    sh.hasUnreadMessages = [this] { return m_core.unreadMessages().count() > 0; };

    // The menu's state item number is one above the core's index: index 0 ticks item 1.
    connect(&core, &ClientCore::presenceChanged, this, [&sh](const PresenceDisplay &p) {
        sh.tray().showPresence(p.toolTip, p.iconIndex);
        sh.popFile().markStateItem(p.checkedStateItem + 1);
    });
    sh.showCoreNotices(core);
    connect(&core, &ClientCore::flashTray, this, [&sh] { sh.tray().MsgFlashTray(); });
    // Only a drop to zero unread messages acts, stopping the flash and closing the alerts matching
    // key {0, 0, 0, 1}; nonzero counts change nothing here.
    connect(&core.unreadMessages(), &UnreadMessages::changed, this, [&sh](int count) {
        if (count == 0) {
            sh.tray().stopFlashing();
            sh.alerts().closeAlertsFor({0, 0, 0, 1});
        }
    });
    // Once a plan's details arrive, alerts keyed on that plan id are closed; the board handler
    // below does the same for board ids.
    connect(&core, &ClientCore::planInfoReceived, this, [&sh](const TCBPlanAll &plan) {
        sh.alerts().closeAlertsFor({0, plan.CBPlan.id, 0, 0});
    });
    connect(&core, &ClientCore::boardInfoReceived, this, [&sh](const TCBBoardMSG &board) {
        sh.alerts().closeAlertsFor({0, 0, board.id, 0});
    });
    connect(&core, &ClientCore::messageReceived, this, [this] {
        if (!m_core.settings().DontPlaySound())
            util::PlayEventSound(m_core.paths().soundFile(m_core.settings().MsgSound()));
    });
    connect(&core, &ClientCore::menuStateChanged, this, [this](const MenuState &menu) {
        // The menu shows the connecting state exactly when the core's connect caption equals text
        // 153.
        m_shell.popFile().setConnecting(menu.connectCaption == m_core.text(153));
    });
    connect(&core, &ClientCore::gauge, this,
            [this](int current, int count, bool visible) { m_board->setGauge(current, count, visible); });

    connect(&core, &ClientCore::sessionStateChanged, this, [this](SessionState state) {
        // A login shows the current month; its plans follow from the server.
        if (state == SessionState::Connecting) {
            m_model.ClearAll();
            m_model.CreateCapiton(m_model.today());
        }
    });
    connect(&core, &ClientCore::loggedIn, this, [this] {
        // Me() may be null: then the own id is 0, the board shows logged out and the plan alert
        // timer is not started.
        const Employee *me = m_core.Me();
        m_model.setOwnId(me ? me->ID : 0);
        m_shell.popFile().ClientLogin(me != nullptr);
        m_board->clearAnnouncements();
        m_board->setLoggedIn(me != nullptr);
        if (me)
            m_tPlanAlert.start();
    });
    connect(&core, &ClientCore::loggedOut, this, [this] {
        m_tPlanAlert.stop();
        m_shell.tray().stopFlashing();
        m_shell.popFile().ClientLogout();
        m_board->setLoggedIn(false);
        m_board->clearAnnouncements();
        // The plans go; the month's days stay on the desktop while logged out.
        m_model.ClearAll();
        m_model.CreateCapiton(m_model.today());
    });
    connect(&core, &ClientCore::boardHeadlineAdded, this,
            [this](const TCBBoardSub &h) { m_board->addAnnouncement(h); });
    connect(&core, &ClientCore::boardHeadlineRemoved, this, [this](int id) { m_board->removeAnnouncement(id); });
    connect(&core, &ClientCore::loginDialogRequested, this,
            [this] { m_shell.openers().open(shell::Window::TLoginForm); });

    connect(&m_tPlanAlert, &QTimer::timeout, this, [this] {
        // Cell number 0 means there is no cell to check, so the tick shows nothing.
        const int cell = m_model.ToDayTree();
        if (cell == 0)
            return;
        for (const TCBPlan &plan : board::plansStartingSoon(m_model.cell(cell), m_model.now()))
            m_shell.alerts().ShowAlert(fromWireDate(plan.BeginDate).date().toString(QStringLiteral("yyyy-MM-dd")),
                                       plan.Title.text(), false, 0, 0, plan.id);
    });
}

void BoardWiring::wireMenu()
{
    connect(&m_shell.popFile(), &shell::PopFile::triggered, this, &BoardWiring::menuItem);
    connect(&m_shell.popFile(), &shell::PopFile::stateChosen, this, [this](int n) {
        // Every state item except 8 goes straight to the core; item 8 first asks the user for
        // their own state text and passes it with the choice.
        if (n != 8) {
            m_core.chooseStateItem(n);
            return;
        }
        shell::askOwnState(m_board.get(), m_core, [this](const QString &state) { m_core.chooseStateItem(8, state); });
    });
}

void BoardWiring::menuItem(shell::TrayItem item)
{
    using shell::TrayItem;
    // Items that map to a window open it and return; the rest go to the switch, where unknown
    // items are ignored.
    if (const std::optional<shell::Window> window = shell::windowOf(item)) {
        // A new plan opens on the day last chosen on the board; the calendar export asks for the
        // user's plans of the month shown.
        const bool onDay = item == TrayItem::N1 || item == TrayItem::NCalExport;
        // Only a new plan and the calendar export get the board's chosen date; other windows open
        // with an empty QVariant.
        m_shell.openers().open(*window, onDay ? QVariant(m_board->thisDate()) : QVariant());
        return;
    }
    switch (item) {
    case TrayItem::MConnect: m_core.MConnectClick(); break;
    case TrayItem::MDisconnect: m_core.ClientLogout(); break;
    case TrayItem::N18: m_core.N18Click(); break;
    case TrayItem::cbPSV: m_core.cbPSVClick(); break;
    case TrayItem::N14: N14Click(); break;
    case TrayItem::MExit: MExitClick(); break;
    default: break;
    }
}

void BoardWiring::N14Click()
{
    // Starting with the desktop: the entry is written, never removed from here.
    const QString program = QCoreApplication::applicationFilePath();
    // The entry is named after the executable's base name and described with text 8.
    platform::writeAutostartEntry(QFileInfo(program).baseName(), texts::text(m_core.language(), 8), program);
}

void BoardWiring::wireBoard()
{
    connect(m_board.get(), &TFClient::planInfoRequested, this, [this](int id) { m_core.sendPlanInfo(id); });
    connect(m_board.get(), &TFClient::boardInfoRequested, this, [this](int id) { m_core.sendBoardInfo(id); });
    // A new plan asked for on the board goes through the same path as menu item N1, so it opens on
    // the chosen day.
    connect(m_board.get(), &TFClient::newPlanRequested, this, [this] { menuItem(shell::TrayItem::N1); });
    connect(m_board.get(), &TFClient::positionStored, this,
            [this](QPoint p) { m_core.settings().setPosition(p.x(), p.y()); });
    connect(m_board.get(), &TFClient::modeChanged, this, &BoardWiring::writeMode);
    // Openers read the board font when a window is made and get every later font change through
    // applyUserFont.
    m_shell.openers().userFont = [this] { return m_board->appearance().Font; };
    connect(m_board.get(), &TFClient::fontChanged, this,
            [this](const QFont &font) { m_shell.openers().applyUserFont(font); });
    connect(m_board.get(), &TFClient::hiddenChanged, this,
            [this](bool hidden) { m_shell.popFile().setBoardHidden(hidden); });
    connect(&m_exitTimer, &QTimer::timeout, this, [] { QCoreApplication::quit(); });
    // Every way out keeps the position: Exit, closing with CLose=1, SIGTERM and the end of the
    // desktop session.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &BoardWiring::savePosition);
    connect(qApp, &QGuiApplication::commitDataRequest, this, &BoardWiring::savePosition);
}

void BoardWiring::savePosition()
{
    // Stores the board's current top-left corner through the settings object.
    m_core.settings().setPosition(m_board->x(), m_board->y());
}

void BoardWiring::writeMode(shell::TrayItem item, bool on)
{
    const char *name = nullptr;
    switch (item) {
    case shell::TrayItem::N3: name = "AlphaBlend"; break;
    case shell::TrayItem::N4: name = "TransparentColor"; break;
    case shell::TrayItem::N13: name = "AllScreen"; break;
    // Items other than the three modes write nothing.
    default: return;
    }
    // Modes are stored as "1" or "0" texts.
    m_core.settings().RegWrite(QString::fromLatin1(name), on ? QStringLiteral("1") : QStringLiteral("0"), kFormStore);
}

void BoardWiring::MExitClick()
{
    // The logout is sent only while the Disconnect item is enabled.
    if (m_shell.popFile().action(shell::TrayItem::MDisconnect)->isEnabled())
        m_core.ClientLogout();
    // repaint() draws at once, before the exit timer lets the event loop run on to the quit.
    m_board->repaint();
    m_exitTimer.start();
}
