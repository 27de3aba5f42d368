#pragma once

#include <QString>

// The numbered user-visible texts: entry (language base + n) of the string tables.
namespace texts {

enum LanguageBase : int {
    SimplifiedChinese = 10000,
    English = 20000,
    TraditionalChinese = 30000,
    Japanese = 40000,
};

// Empty when the table has no such entry, the base is not one of the four or n is not an
// offset of a block (1 to 9999).
QString text(int base, int n);

// True when the table of that base holds entry n (an entry may hold an empty text).
bool hasText(int base, int n);

// Windows language id (2052, 1028, 1041, ...) to base; anything else is English.
int languageBaseForLanguageId(int languageId);

// The language id the operating system's locale corresponds to.
int systemLanguageId();

// Whether the language separates words by spaces (English); Chinese and Japanese texts that are
// put together run on without them.
bool writtenWithSpaces(int base);

// A label and its value as one text: "Message: Pump parts" where words are spaced, "消息Pump parts"
// where they run on.
QString labelled(int base, const QString &label, const QString &value);

inline int systemLanguageBase()
{
    return languageBaseForLanguageId(systemLanguageId());
}

} // namespace texts
