#include "clientcore.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {

// Until the shell brings its pictures, the tray shows a plain square per presence icon.
QIcon trayIcon(int index)
{
    static const QColor colours[] = {Qt::gray, QColor(0x2e, 0xa0, 0x43), QColor(0xe0, 0xa0, 0x20), QColor(0xd0, 0x40, 0x30), Qt::darkGray};
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(colours[std::clamp(index, 0, 4)]);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(4, 4, 24, 24);
    return QIcon(pixmap);
}

QSystemTrayIcon::MessageIcon balloonIcon(BalloonIcon icon)
{
    switch (icon) {
    case BalloonIcon::Information: return QSystemTrayIcon::Information;
    case BalloonIcon::Warning: return QSystemTrayIcon::Warning;
    case BalloonIcon::Error: return QSystemTrayIcon::Critical;
    case BalloonIcon::None: break;
    }
    return QSystemTrayIcon::NoIcon;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vellum"));
    QCoreApplication::setApplicationName(QStringLiteral("Client"));
    app.setApplicationDisplayName(QStringLiteral("Tarnly(客户端)"));
    app.setQuitOnLastWindowClosed(false);

    ClientCore core;
    QSystemTrayIcon tray(trayIcon(0));
    QObject::connect(&core, &ClientCore::presenceChanged, &tray, [&tray](const PresenceDisplay &presence) {
        tray.setToolTip(presence.toolTip);
        tray.setIcon(trayIcon(presence.iconIndex));
    });
    QObject::connect(&core, &ClientCore::balloon, &tray, [&tray](const Balloon &balloon) {
        tray.showMessage(balloon.title, balloon.text, balloonIcon(balloon.icon), balloon.seconds * 1000);
    });
    tray.show();
    core.start();
    return app.exec();
}
