#pragma once

class DbContext;

namespace schema {

// Replaces every password still stored as plain text by its hash, so that no password stays
// readable in the table and every login costs the same whichever account it names. Rows that
// cannot be updated keep their value for the next start (the failure is in the database log).
// Returns how many were hashed.
int hashPlainPasswords(DbContext &db);

} // namespace schema
