/*
 * Each function loads a pixmap from the compiled-in resources; an indexed name gets the number
 * appended, so index 3 loads "tray3.png".
 */
#include "shellicons.h"

namespace shell {

QPixmap trayStateIcon(int index)
{
    return QPixmap(QStringLiteral(":/client/icons/tray%1.png").arg(index));
}

QList<QPixmap> flashIcons()
{
    return {QPixmap(QStringLiteral(":/client/icons/mail0.png")), QPixmap(QStringLiteral(":/client/icons/mail1.png"))};
}

QPixmap alertIcon()
{
    return QPixmap(QStringLiteral(":/client/icons/alert.png"));
}

QPixmap nodeImage(int imageIndex)
{
    return QPixmap(QStringLiteral(":/client/icons/node%1.png").arg(imageIndex));
}

} // namespace shell
