#pragma once

class DbContext;

// The tables of the server: created where none exists yet, then brought up to date.
namespace schema {

// True when none of the server's tables exists.
bool isEmpty(DbContext &db);
// Runs the engine's creation script when the database holds none of the tables and the
// engine has a script; a database with tables is never touched. Throws DbError on failure.
void createIfEmpty(DbContext &db);
// The start-time upgrade: adds the late columns and tables that are missing, widens Psw, hashes the
// passwords still stored as plain text and adds the missing fixed rows of the rights tables
// (named in the language of languageBase). Every error is ignored; a second run changes nothing.
void upgrade(DbContext &db, int languageBase);

} // namespace schema
