/*
 * Keeps one system tray icon that shows either the own state's icon or, while the flash timer
 * runs, a cycle of the flash pictures. Its activations become the CoolTrayIconDblClick signal. The
 * state index is stored separately, so stopFlashing can restore the state icon whatever
 * showPresence set in the meantime.
 */
#include "trayicon.h"

#include "shellicons.h"

#include <QIcon>
#include <QMenu>

namespace shell {

TrayIcon::TrayIcon(QMenu *menu, QObject *parent)
    : QObject(parent)
    , m_flashIcons(flashIcons())
{
    m_tray.setContextMenu(menu);
    m_tray.setIcon(QIcon(trayStateIcon(0)));
    m_flash.setInterval(kFlashIntervalMs);
    connect(&m_flash, &QTimer::timeout, this, &TrayIcon::nextFrame);
    connect(&m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A single click also counts where the tray host reports no double clicks.
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
            emit CoolTrayIconDblClick();
    });
}

void TrayIcon::showPresence(const QString &toolTip, int iconIndex)
{
    m_tray.setToolTip(toolTip);
    // While the icon flashes, only the index is stored; stopFlashing shows it later.
    m_stateIcon = iconIndex;
    if (!isFlashing())
        m_tray.setIcon(QIcon(trayStateIcon(m_stateIcon)));
}

void TrayIcon::MsgFlashTray()
{
    // A second call while flashing does not restart the cycle.
    if (isFlashing())
        return;
    m_frame = 0;
    m_tray.setIcon(QIcon(m_flashIcons.value(0)));
    m_flash.start();
}

void TrayIcon::stopFlashing()
{
    m_flash.stop();
    m_frame = 0;
    m_tray.setIcon(QIcon(trayStateIcon(m_stateIcon)));
}

void TrayIcon::nextFrame()
{
    // With the two flash pictures, the frames go 0, 1, 0, 1 and so on.
    m_frame = (m_frame + 1) % m_flashIcons.size();
    m_tray.setIcon(QIcon(m_flashIcons.value(m_frame)));
}

void TrayIcon::showBalloon(const QString &title, const QString &text, QSystemTrayIcon::MessageIcon icon, int seconds)
{
    // Qt takes milliseconds, so 5 seconds become 5000.
    m_tray.showMessage(title, text, icon, seconds * 1000);
}

} // namespace shell
