#pragma once

#include <QString>

class AdminScope;

// The checks of every text the administration stores: nothing is cut and nothing invisible
// slips into a name.
namespace admininput {

// The text without surrounding blanks. Refuses (AdminRefusal, naming the field by its text
// number) a control character and more than maxLength characters, the unit in which the
// database counts a column's length.
QString checked(const AdminScope &scope, int fieldText, const QString &text, int maxLength);

// The length the database gives text: characters, a pair of surrogates counting once.
qsizetype databaseLength(const QString &text);

} // namespace admininput
