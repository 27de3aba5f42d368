/*
 * Finds skins in three folders searched in order: the user's MySkins, the program's MySkins, then
 * the built-in resource. A skin in an earlier folder shadows one of the same name in a later
 * folder. The current skin's name is the first line of skin.ini in the user's data folder.
 * rewriteDdSkin writes a user copy of the dd skin, which skinIniPath then finds first.
 */
#include "skinlist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace settingsdialog {

namespace {

const QString kSkinIni = QStringLiteral("skin.ini");

QStringList skinFolders(const ClientPaths &paths)
{
    return {paths.ApplicationPath + QStringLiteral("MySkins"), paths.ResPath + QStringLiteral("MySkins"),
            QStringLiteral(":/client/MySkins")};
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A missing or unreadable file reads as empty text.
    return QString::fromUtf8(file.readAll());
}

bool writeText(const QString &path, const QString &text)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile replaces the file only on commit, so a failed write leaves the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace

QStringList skinNames(const ClientPaths &paths)
{
    QStringList names;
    for (const QString &folder : skinFolders(paths)) {
        // Each folder's names come sorted; a name already found in an earlier folder is not added
        // again.
        for (const QString &name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            if (!names.contains(name))
                names.append(name);
        }
    }
    return names;
}

QString skinIniPath(const ClientPaths &paths, const QString &name)
{
    const QString trimmed = name.trimmed();
    // Names with separators, "." or ".." are refused so that the path stays inside a skin folder.
    if (trimmed.isEmpty() || trimmed.contains(u'/') || trimmed.contains(u'\\') || trimmed == u".." || trimmed == u".")
        return {};
    for (const QString &folder : skinFolders(paths)) {
        const QString path = folder + u'/' + trimmed + u'/' + kSkinIni;
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

SkinLook readSkin(const ClientPaths &paths, const QString &name)
{
    SkinLook look;
    const QString ini = skinIniPath(paths, name);
    if (ini.isEmpty())
        return look;
    QString qss;
    for (const QString &line : readText(ini).split(u'\n')) {
        const QString entry = line.trimmed();
        // "fontname=" is 9 characters and "qss=" is 4; a later line of either kind overrides an
        // earlier one.
        if (entry.startsWith(QStringLiteral("fontname=")))
            look.fontName = entry.mid(9).trimmed();
        else if (entry.startsWith(QStringLiteral("qss=")))
            qss = entry.mid(4).trimmed();
    }
    // A qss value containing a separator is ignored, so the style sheet is found only by its file
    // name inside a folder named after the skin.
    if (!qss.isEmpty() && !qss.contains(u'/') && !qss.contains(u'\\')) {
        // A rewritten skin.ini in the user's folder keeps using the style sheet shipped with it.
        for (const QString &folder : skinFolders(paths)) {
            const QString path = folder + u'/' + name.trimmed() + u'/' + qss;
            if (QFileInfo::exists(path)) {
                look.styleSheet = readText(path);
                break;
            }
        }
    }
    return look;
}

QString currentSkinName(const ClientPaths &paths)
{
    const QString name = readText(paths.ApplicationPath + kSkinIni).section(u'\n', 0, 0).trimmed();
    // An empty or missing file selects the skin "dd".
    return name.isEmpty() ? QStringLiteral("dd") : name;
}

bool writeCurrentSkinName(const ClientPaths &paths, const QString &name)
{
    return writeText(paths.ApplicationPath + kSkinIni, name.trimmed() + u'\n');
}

bool rewriteDdSkin(const ClientPaths &paths, const QString &fontName)
{
    QString backup;
    for (const QString &folder : skinFolders(paths)) {
        const QString path = folder + QStringLiteral("/dd/skinbak.ini");
        if (QFileInfo::exists(path)) {
            backup = path;
            break;
        }
    }
    if (backup.isEmpty())
        return false;
    QString text = readText(backup);
    // Each "fontname=Arial" becomes the chosen font; a backup without that text is copied
    // unchanged.
    text.replace(QStringLiteral("fontname=Arial"), QStringLiteral("fontname=") + fontName);
    return writeText(paths.ApplicationPath + QStringLiteral("MySkins/dd/") + kSkinIni, text);
}

} // namespace settingsdialog
