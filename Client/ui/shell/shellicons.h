#pragma once

#include <QList>
#include <QPixmap>
#include <QString>

// The client's pictures: compiled in, a copy in the user's data folder taking precedence.
namespace shell {

// The user's copy of a client file when there is one, else the one compiled into the program
// (":/client/<relative>"); empty when neither exists.
QString clientFile(const QString &relative);

QPixmap trayStateIcon(int index);  // 0 logged out, 1 online, 2 away, 3 busy, 4 shown as offline
QList<QPixmap> flashIcons();       // the cycle of an unread message
QPixmap alertIcon();
QPixmap nodeImage(int imageIndex); // 10 to do, 11 in progress, 12 done

} // namespace shell
