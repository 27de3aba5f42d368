/*
 * Maps the client's language base to a Qt locale and installs Qt's own qtbase translation for it
 * from Qt's translations folder.
 */
#include "qttranslation.h"

#include "texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>

namespace {
Q_LOGGING_CATEGORY(lcTranslation, "tarnly.client.translation")
}

namespace common {

QString qtTranslationLocale(int languageBase)
{
    switch (languageBase) {
    case texts::SimplifiedChinese: return QStringLiteral("zh_CN");
    case texts::TraditionalChinese: return QStringLiteral("zh_TW");
    case texts::Japanese: return QStringLiteral("ja");
    // English and any other base need no translation.
    default: return {};
    }
}

QTranslator *installQtTranslation(QCoreApplication &application, int languageBase)
{
    const QString locale = qtTranslationLocale(languageBase);
    if (locale.isEmpty())
        return nullptr;
    // The translator lives as long as the application that uses it.
    auto *translator = new QTranslator(&application);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Looks in that folder for the qtbase file named with a _ separator and the locale, such as
    // qtbase_zh_CN.
    if (!translator->load(QLocale(locale), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        qCWarning(lcTranslation) << "no Qt translation for" << locale << "in" << folder;
        // On failure the translator is freed at once rather than left to the application.
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace common
