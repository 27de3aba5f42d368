#pragma once

#include <QString>

class QCoreApplication;
class QTranslator;

// Qt's own texts (standard buttons, questions, file, colour, font and print dialogs) in the
// user's language: the translations Qt ships, chosen by the client's language base.
namespace common {

// The locale name of Qt's translation for a language base; empty for English, which needs none.
QString qtTranslationLocale(int languageBase);

// Loads Qt's translation for the language base into the application, which owns it; null when
// the language needs none or none is installed (the standard texts then stay English).
QTranslator *installQtTranslation(QCoreApplication &application, int languageBase);

} // namespace common
