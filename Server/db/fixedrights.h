#pragma once

#include <QString>

class DbContext;

// The rows of TSend and TLevel whose ids the services and the clients give a meaning: message
// right 0 sends nothing; message right and level 1 reach the user's own department, 2 also
// every department below it, 3 everybody.
namespace fixedrights {

// Adds each fixed row whose id is missing, named in the server's language; rows a site has
// are left as they are. Throws DbError.
void addMissing(DbContext &db, int languageBase);

// The condition that leaves out table's fixed rows ("WHERE SendID NOT IN (0,1,2,3)" for TSend),
// or an empty string for a table without fixed rows.
QString beyondFixed(const QString &table);

} // namespace fixedrights
