#include "shellicons.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace shell {

QString clientFile(const QString &relative)
{
    if (relative.isEmpty())
        return {};
    const QString user = QStandardPaths::locate(QStandardPaths::AppDataLocation, relative);
    if (!user.isEmpty())
        return user;
    const QString builtIn = QStringLiteral(":/client/") + relative;
    return QFileInfo::exists(builtIn) ? builtIn : QString();
}

QPixmap trayStateIcon(int index) { return QPixmap(QStringLiteral(":/client/icons/tray%1.png").arg(index)); }

QList<QPixmap> flashIcons()
{
    return {QPixmap(QStringLiteral(":/client/icons/mail0.png")), QPixmap(QStringLiteral(":/client/icons/mail1.png"))};
}

QPixmap alertIcon() { return QPixmap(QStringLiteral(":/client/icons/alert.png")); }

QPixmap nodeImage(int imageIndex) { return QPixmap(QStringLiteral(":/client/icons/node%1.png").arg(imageIndex)); }

} // namespace shell
