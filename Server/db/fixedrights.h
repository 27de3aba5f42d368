#pragma once

class DbContext;

// The rows of TSend and TLevel whose ids the services and the clients give a meaning: message
// right 0 sends nothing; message right and level 1 reach the user's own department, 2 also
// every department below it, 3 everybody.
namespace fixedrights {

// Adds each fixed row whose id is missing, named in the server's language; rows a site has
// are left as they are. Throws DbError.
void addMissing(DbContext &db, int languageBase);

} // namespace fixedrights
