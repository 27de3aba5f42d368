#include "historystylesheet.h"

#include <QDir>
#include <QFile>

bool installHistoryStylesheet(const QString &msgPath)
{
    const QString target = QDir(msgPath).filePath(QStringLiteral("Msg.xsl"));
    if (QFile::exists(target))
        return true;
    if (!QDir().mkpath(msgPath) || !QFile::copy(QStringLiteral(":/history/Msg.xsl"), target))
        return false;
    // Resource files copy read-only; the user may want to edit the look.
    return QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}
