#pragma once

#include <QList>
#include <QPixmap>
#include <QString>

// The client's pictures, compiled in.
namespace shell {

QPixmap trayStateIcon(int index); // 0 logged out, 1 online, 2 away, 3 busy, 4 shown as offline
QList<QPixmap> flashIcons(); // the cycle of an unread message
QPixmap alertIcon();
QPixmap nodeImage(int imageIndex); // 10 to do, 11 in progress, 12 done

} // namespace shell
