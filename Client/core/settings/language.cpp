/*
 * Picks the interface language base: LType from set.ini in the config folder, else in the program
 * folder, else the system's language.
 */
#include "language.h"

#include "texts.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace settings {

namespace {

bool isBase(int value)
{
    return value == texts::SimplifiedChinese || value == texts::English || value == texts::TraditionalChinese
        || value == texts::Japanese;
}

int readLType(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("set.ini"));
    // An empty folder is refused, because QDir would otherwise resolve set.ini against the working
    // folder.
    if (folder.isEmpty() || !QFileInfo::exists(path))
        return 0;
    const QSettings ini(path, QSettings::IniFormat);
    bool ok = false;
    const int value = ini.value(QStringLiteral("Language/LType")).toString().trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

int getlanguageId()
{
    return texts::systemLanguageBase();
}

int setIniLanguage(const QString &configFolder, const QString &programFolder)
{
    const int user = readLType(configFolder);
    // A nonzero value in the config folder wins even when it is not a base: 5 there makes
    // chooseLanguage fall back to the system language.
    return user != 0 ? user : readLType(programFolder);
}

int chooseLanguage(const QString &configFolder, const QString &programFolder)
{
    const int chosen = setIniLanguage(configFolder, programFolder);
    return isBase(chosen) ? chosen : getlanguageId();
}

} // namespace settings
