#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QSystemTrayIcon>
#include <QTimer>

class QMenu;

namespace shell {

inline constexpr int kFlashIntervalMs = 400;

// The tray icon: the own state's icon and tooltip, a flashing cycle while messages are unread,
// balloons, and the double click that brings the board or the messages.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    explicit TrayIcon(QMenu *menu, QObject *parent = nullptr);

    // The own state's icon (0 logged out .. 4 shown as offline) and the tooltip, as the core computes them.
    void showPresence(const QString &toolTip, int iconIndex);
    QString toolTip() const { return m_tray.toolTip(); }
    int stateIcon() const { return m_stateIcon; }

    void MsgFlashTray();
    void stopFlashing();
    bool isFlashing() const { return m_flash.isActive(); }
    int flashFrame() const { return m_frame; }

    void showBalloon(const QString &title, const QString &text, QSystemTrayIcon::MessageIcon icon, int seconds);
    void show() { m_tray.show(); }
    // Where the icon sits on the screen; empty when the tray host does not say.
    QRect geometry() const { return m_tray.geometry(); }

signals:
    void CoolTrayIconDblClick();

private:
    void nextFrame();

    QSystemTrayIcon m_tray;
    QTimer m_flash;
    QList<QPixmap> m_flashIcons;
    int m_frame = 0;
    int m_stateIcon = 0;
};

} // namespace shell
