/*
 * Checks and measures the texts the administration stores. checked trims the text, then refuses
 * control characters and over-long values by throwing AdminRefusal with a message in the scope's
 * language; databaseLength counts length the way the column limit does.
 */
#include "admininput.h"

#include "adminscope.h"
#include "admintexts.h"

#include <algorithm>

qsizetype admininput::databaseLength(const QString &text)
{
    // Each low surrogate is subtracted, so a surrogate pair counts once. For example, "a" followed
    // by one emoji is 3 UTF-16 units, one of them a low surrogate, giving a length of 2.
    return text.size() - std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLowSurrogate(); });
}

QString admininput::checked(const AdminScope &scope, int fieldText, const QString &text, int maxLength)
{
    const QString field = scope.text(fieldText);
    const QString clean = text.trimmed();
    const auto isControl = [](QChar c) { return c.category() == QChar::Other_Control; };
    // The check runs on the trimmed text, so a leading or trailing tab or newline is removed
    // rather than refused; only inner control characters are refused.
    if (std::any_of(clean.cbegin(), clean.cend(), isControl))
        throw AdminRefusal{scope.text(adminText::ControlCharacters).arg(field)};
    if (databaseLength(clean) > maxLength)
        throw AdminRefusal{scope.text(adminText::TooLong).arg(field).arg(maxLength)};
    return clean;
}
