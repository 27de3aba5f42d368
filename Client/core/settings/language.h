#pragma once

#include <QString>

// The interface language: a language base of the string tables (10000, 20000, 30000, 40000).
namespace settings {

// From the system's default language: 2052 gives 10000, 1028 30000, 1041 40000, else 20000.
int getlanguageId();

// LType of section "Language" in set.ini, read from the user's config folder first and then
// beside the program; 0 when neither says (or the value is unreadable).
int setIniLanguage(const QString &configFolder, const QString &programFolder);

// set.ini's choice when it is one of the four bases, else getlanguageId().
int chooseLanguage(const QString &configFolder, const QString &programFolder);

} // namespace settings
