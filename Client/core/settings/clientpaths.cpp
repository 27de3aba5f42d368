/*
 * Lays out the user data folders (Sound, Msg, Pic) under the writable data location and the
 * resources beside the program. It finds pictures and sounds in the user copy, the program folder
 * and the built-in resources.
 */
#include "clientpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// A trailing slash lets names be appended directly.
QString withSeparator(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace

ClientPaths ClientPaths::standard()
{
    QString data =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Vellum/Client");
    // Without an application object, the current directory is used as the program folder.
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return under(data, program);
}

ClientPaths ClientPaths::under(const QString &dataFolder, const QString &programFolder)
{
    ClientPaths paths;
    paths.ApplicationPath = withSeparator(dataFolder);
    paths.ResPath = withSeparator(programFolder);
    paths.SoundPath = paths.ApplicationPath + QStringLiteral("Sound");
    paths.MsgPath = paths.ApplicationPath + QStringLiteral("Msg");
    paths.PicPath = paths.ApplicationPath + QStringLiteral("Pic");
    return paths;
}

QString ClientPaths::pictureFile(const QString &face) const
{
    // Only the file name of face counts. The Pic copy wins over the built-in resource, and an
    // empty result means neither exists.
    const QString name = QFileInfo(face).fileName();
    if (name.isEmpty())
        return {};
    const QString copy = QDir(PicPath).filePath(name);
    if (QFileInfo(copy).isFile())
        return copy;
    const QString builtIn = QStringLiteral(":/client/") + name;
    return QFileInfo::exists(builtIn) ? builtIn : QString();
}

QString ClientPaths::soundFile(const QString &msgSound) const
{
    const QString name = QFileInfo(msgSound.trimmed()).fileName();
    const QString own = SoundPath + u'/' + name;
    // The own SoundPath path is returned when it exists, when the name is empty, and when no
    // shipped copy exists either.
    if (name.isEmpty() || QFileInfo::exists(own))
        return own;
    for (const QString &shipped :
         {ResPath + QStringLiteral("Sound/") + name, QStringLiteral(":/client/sounds/") + name}) {
        if (QFileInfo::exists(shipped))
            return shipped;
    }
    return own;
}
