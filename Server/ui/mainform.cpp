/*
 * Builds and runs the server's window: a tab for the database retry interval, a users tab visible
 * only while the server runs, a state group and a tray icon with its menu. ServerControl's
 * stateChanged signal drives applyState, which refreshes labels, buttons, icons and the tooltip.
 * countsChanged and a one-second timer both drive refreshCounts. Message boxes, the close-flag
 * lookup and the administration window all go through replaceable std::function members. Closing
 * the window stops the server, then either hides the window behind the tray icon or quits.
 */
#include "mainform.h"

#include "fdept.h"
#include "serverpictures.h"

#include "connectiontest.h"
#include "servercontext.h"
#include "servercontrol.h"
#include "serverdatabase.h"
#include "texts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Reads the system-scope setting Close. An absent value gives an empty string, which closeEvent
// does not treat as "1".
QString machineCloseFlag()
{
    const QSettings settings(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Quorvel"));
    return settings.value(QStringLiteral("Close")).toString();
}

// Value labels are mouse-selectable, so the values they show can be copied.
QLabel *valueLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// The window flags give a title, a system menu, minimize and close, but no maximize button.
TMainForm::TMainForm(ServerControl &control, int languageBase, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_control(control)
    , m_languageBase(languageBase)
    , m_inform(
          [this](const QString &caption, const QString &message) { QMessageBox::information(this, caption, message); })
    , m_closeFlag(machineCloseFlag)
    , m_openAdministration([this] { openAdministrationWindow(); })
{
    // The 9-point copy of the application font is set on the window, and every child widget
    // inherits it.
    QFont font = QApplication::font();
    font.setPointSize(9);
    setFont(font);
    setWindowIcon(serverpictures::trayIcon(false));

    PageControl1 = new QTabWidget(this);
    TabSheet1 = buildManagementTab();
    PageControl1->addTab(TabSheet1, text(332));
    TSUsersManager = new QWidget;
    auto *usersLayout = new QVBoxLayout(TSUsersManager);
    Button2 = new QPushButton(text(338), TSUsersManager);
    usersLayout->addWidget(Button2, 0, Qt::AlignCenter);
    PageControl1->addTab(TSUsersManager, text(337));
    TSAbout = new QLabel(text(249), nullptr);
    PageControl1->addTab(TSAbout, text(250));
    // Both extra tabs start hidden. applyState later shows the users tab only while the server
    // runs.
    PageControl1->setTabVisible(PageControl1->indexOf(TSUsersManager), false);
    PageControl1->setTabVisible(PageControl1->indexOf(TSAbout), false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(buildStateGroup());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // These connects need BTOK, Button1, SBStart and SBStop, so they must follow
    // buildManagementTab and buildStateGroup, which create those widgets.
    connect(BTOK, &QPushButton::clicked, this, &TMainForm::BTOKClick);
    connect(Button1, &QPushButton::clicked, this, &TMainForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TMainForm::Button2Click);
    connect(SBStart, &QToolButton::clicked, this, &TMainForm::SBStartClick);
    connect(SBStop, &QToolButton::clicked, this, &TMainForm::SBStopClick);
    connect(&m_control, &ServerControl::stateChanged, this, &TMainForm::applyState);
    connect(&m_control, &ServerControl::countsChanged, this, &TMainForm::refreshCounts);

    // Logins and logouts happen on connection threads; the counts are read here, on the
    // main thread.
    m_countsTimer = new QTimer(this);
    // At one poll a second, a count changed by a login appears within a second even if
    // countsChanged is not emitted.
    m_countsTimer->setInterval(1000);
    connect(m_countsTimer, &QTimer::timeout, this, &TMainForm::refreshCounts);
    m_countsTimer->start();

    // The tray is built before applyState, because applyState sets CoolTrayIcon's icon and tooltip
    // and would otherwise use a null pointer.
    buildTray();
    // The field shows whole minutes: 300000 ms gives 5, and integer division drops any remainder.
    EDConnectInterval->setText(QString::number(m_control.connectionTest().intervalMs() / 60000));
    applyState();
    CoolTrayIcon->setToolTip(QStringLiteral("Server")); // until the first start or stop
}

TMainForm::~TMainForm() = default;

QString TMainForm::text(int n) const
{
    return texts::text(m_languageBase, n);
}

// Builds the first tab and assigns EDConnectInterval, LblPort, LblProt, BTOK and Button1, all of
// which the constructor uses afterwards.
QWidget *TMainForm::buildManagementTab()
{
    auto *tab = new QWidget;
    auto *layout = new QGridLayout(tab);
    layout->addWidget(new QLabel(text(333), tab), 0, 0);
    EDConnectInterval = new QLineEdit(tab);
    // The field takes at most three characters, so 999 is the largest interval that can be typed.
    // Its width fits four zeros plus a margin.
    EDConnectInterval->setMaxLength(3);
    EDConnectInterval->setFixedWidth(EDConnectInterval->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    layout->addWidget(EDConnectInterval, 0, 1, Qt::AlignLeft);

    auto *GroupBox1 = new QGroupBox(text(334), tab);
    auto *info = new QGridLayout(GroupBox1);
    info->addWidget(new QLabel(text(335), GroupBox1), 0, 0);
    LblPort = valueLabel(GroupBox1);
    info->addWidget(LblPort, 0, 1);
    info->addWidget(new QLabel(text(336), GroupBox1), 1, 0);
    LblProt = valueLabel(GroupBox1);
    // The protocol text is fixed, and applyState never changes it.
    LblProt->setText(QStringLiteral("UDP/TCP"));
    info->addWidget(LblProt, 1, 1);
    info->setColumnStretch(1, 1);
    layout->addWidget(GroupBox1, 1, 0, 1, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BTOK = new QPushButton(text(24), tab);
    Button1 = new QPushButton(text(91), tab);
    buttons->addWidget(BTOK);
    buttons->addWidget(Button1);
    layout->addLayout(buttons, 2, 0, 1, 2);
    return tab;
}

// Builds the state group as a four-column grid: the start and stop buttons with their labels and
// the state picture on row 0, the wrapped state text on row 1, and six caption/value rows below.
QGroupBox *TMainForm::buildStateGroup()
{
    auto *GroupBox3 = new QGroupBox(text(339), this);
    auto *layout = new QGridLayout(GroupBox3);

    const auto speedButton = [GroupBox3](const QIcon &icon) {
        auto *button = new QToolButton(GroupBox3);
        button->setIcon(icon);
        button->setIconSize(QSize(24, 24));
        button->setAutoRaise(true);
        return button;
    };
    SBStart = speedButton(serverpictures::startIcon());
    LblStart = new QLabel(text(340), GroupBox3);
    SBStop = speedButton(serverpictures::stopIcon());
    LblStop = new QLabel(text(341), GroupBox3);
    auto *controls = new QHBoxLayout;
    controls->addWidget(SBStart);
    controls->addWidget(LblStart);
    controls->addSpacing(16);
    controls->addWidget(SBStop);
    controls->addWidget(LblStop);
    controls->addStretch();
    ImgServerState = new QLabel(GroupBox3);
    controls->addWidget(ImgServerState);
    layout->addLayout(controls, 0, 0, 1, 4);

    LblState = new QLabel(GroupBox3);
    LblState->setWordWrap(true);
    LblState->setMinimumWidth(360);
    layout->addWidget(LblState, 1, 0, 1, 4);

    // Each call puts a caption at the given column and a selectable value label at the next
    // column, and stores the value label through the out-pointer. For example, pair(2, 2, 343,
    // &LblDataBase) fills row 2, columns 2 and 3.
    const auto pair = [&](int row, int column, int caption, QLabel **value) {
        layout->addWidget(new QLabel(text(caption), GroupBox3), row, column);
        *value = valueLabel(GroupBox3);
        layout->addWidget(*value, row, column + 1);
    };
    pair(2, 0, 342, &LblDBType);
    pair(2, 2, 343, &LblDataBase);
    pair(3, 0, 344, &LblBranchCount);
    pair(3, 2, 345, &LblEmployeeCount);
    pair(4, 0, 346, &LblOnlineCount);
    pair(4, 2, 230, &Label10);
    // Only value columns 1 and 3 stretch, so the captions keep their natural width.
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 1);
    return GroupBox3;
}

// The tray icon is created hidden; showInTray shows it. The menu's default action reopens the
// window, and the second action stops the server and quits.
void TMainForm::buildTray()
{
    CoolTrayIcon = new QSystemTrayIcon(serverpictures::trayIcon(false), this);
    CoolTrayIcon->setToolTip(QStringLiteral("Server"));
    PopMenuTray = new QMenu(this);
    PopMenuTray->setDefaultAction(PopMenuTray->addAction(text(347), this, &TMainForm::showMainWindow));
    QAction *X1 = PopMenuTray->addAction(text(310));
    connect(X1, &QAction::triggered, this, [this] {
        // The flag is set before quitting, so a close event that arrives during the quit is
        // accepted at once, without a second stop or a hide.
        m_quitting = true;
        m_control.stop(true);
        QCoreApplication::quit();
    });
    CoolTrayIcon->setContextMenu(PopMenuTray);
    connect(CoolTrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A single click or a double click reopens the window. Other activation reasons are
        // ignored here.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            showMainWindow();
    });
}

// When no tray host exists, the window itself is shown, so the running server still has a visible
// way in.
bool TMainForm::showInTray()
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        CoolTrayIcon->show();
        return true;
    }
    showMainWindow();
    return false;
}

void TMainForm::showMainWindow()
{
    // showNormal restores the window from hidden or minimized, then raise and activateWindow bring
    // it to the front.
    showNormal();
    raise();
    activateWindow();
}

// Checks run in this order: empty after trimming, not an integer, not above zero. For example, "
// 12 " gives 12 minutes, "abc" gives refusal 327, "0" or "-3" gives 326, and "  " gives 325.
TMainForm::IntervalCheck TMainForm::checkInterval(const QString &input)
{
    const QString trimmed = input.trimmed();
    if (trimmed.isEmpty())
        return {0, 325};
    bool ok = false;
    const int minutes = trimmed.toInt(&ok);
    if (!ok)
        return {0, 327};
    if (minutes <= 0)
        return {0, 326};
    return {minutes, 0};
}

void TMainForm::BTOKClick()
{
    const IntervalCheck check = checkInterval(EDConnectInterval->text());
    // A refusal shows text 113 as the caption and the refusal text as the message. The window
    // stays open for another try.
    if (check.refusal != 0) {
        m_inform(text(113), text(check.refusal));
        return;
    }
    ConnectionTest &test = m_control.connectionTest();
    // Only a changed interval touches the test and the config file; entering 5 against 300000 ms
    // does nothing. The test is switched off while its interval is set, then switched on again.
    if (check.minutes * 60000 != test.intervalMs()) {
        test.setEnabled(false);
        test.setIntervalMinutes(check.minutes);
        test.setEnabled(true);
        const QString folder = m_control.database().config().folder;
        // The minutes are saved to the ini path derived from the database configuration's folder.
        TServerConfig::saveInterval(TServerConfig::iniPath(folder), check.minutes);
    }
    showMinimized();
}

void TMainForm::Button1Click()
{
    // Discards the user's edit by writing the test's current interval back into the field, then
    // minimizes as BTOK does.
    EDConnectInterval->setText(QString::number(m_control.connectionTest().intervalMs() / 60000));
    showMinimized();
}

void TMainForm::Button2Click()
{
    // The administration window is modal by default, so the server restarts only after it returns.
    m_openAdministration();
    // Every client reconnects and the user table is loaded afresh.
    m_control.stop(false);
    m_control.start();
}

void TMainForm::openAdministrationWindow()
{
    // exec blocks until the window closes. The window lives on the stack and is destroyed on
    // return.
    TFDept window(m_control, m_languageBase, this);
    window.exec();
}

void TMainForm::SBStartClick()
{
    m_control.start();
}

void TMainForm::SBStopClick()
{
    m_control.stop(true);
}

void TMainForm::applyState()
{
    const bool running = m_control.isRunning();
    // Label10 shows the configured port, or nothing when the port is zero or negative. LblPort
    // shows the control's own port text.
    const int port = m_control.context().config().ServerPort;
    LblPort->setText(m_control.portText());
    Label10->setText(port > 0 ? QString::number(port) : QString());
    LblDBType->setText(m_control.engineLabel());
    LblDataBase->setText(m_control.databaseLabel());
    LblState->setText(m_control.stateText());
    PageControl1->setTabVisible(PageControl1->indexOf(TSUsersManager), running);
    ImgServerState->setPixmap(serverpictures::state(running, 32));
    SBStart->setEnabled(!running);
    LblStart->setEnabled(!running);
    SBStop->setEnabled(running);
    LblStop->setEnabled(running);
    setWindowTitle(m_control.caption());
    setWindowIcon(serverpictures::trayIcon(running));
    CoolTrayIcon->setIcon(serverpictures::trayIcon(running));
    CoolTrayIcon->setToolTip(m_control.caption());
    // Counts are also refreshed on every state change, so they drop to 0 as soon as the server
    // stops.
    refreshCounts();
}

void TMainForm::refreshCounts()
{
    ServerContext &context = m_control.context();
    const bool running = m_control.isRunning();
    // While stopped, every count reads 0 and the context is not consulted. While running, the
    // counts come from the context's departments, users and online count.
    LblBranchCount->setText(QString::number(running ? context.departments().size() : 0));
    LblEmployeeCount->setText(QString::number(running ? context.users().size() : 0));
    LblOnlineCount->setText(QString::number(running ? context.users().onlineCount() : 0));
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // A quit from the tray menu is accepted without stopping the server or hiding the window
    // again.
    if (m_quitting) {
        event->accept();
        return;
    }
    // Every other close stops the server first, whether the window then hides or the program
    // quits.
    m_control.stop(true);
    // Without a tray icon a hidden window could never be shown again.
    if (m_closeFlag() == QLatin1String("1") || !CoolTrayIcon->isVisible()) {
        event->accept();
        QCoreApplication::quit();
        return;
    }
    // Ignoring the event keeps the window and the program alive, and the visible tray icon can
    // bring the window back.
    event->ignore();
    hide();
}
