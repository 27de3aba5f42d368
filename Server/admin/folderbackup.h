#pragma once

#include "adminresult.h"

#include <QString>

struct TServerConfig;

// One archive (tar, gzip) of a server folder that uses the embedded database: a snapshot the
// database takes of itself (VACUUM INTO, consistent while a server writes), Server.ini and the
// file store's FILES folder.
namespace folderbackup {

// The database's member in the archive, whatever the database file is called in the folder.
inline constexpr const char *kDatabaseMember = "database.db";

AdminResult backup(const TServerConfig &config, const QString &archive, int languageBase);

// Into the folder of a stopped server. The folder's own Server.ini is kept where it has one;
// a folder that holds a database or stored files is refused unless force.
AdminResult restore(const QString &folder, const QString &archive, bool force, int languageBase);

// "ok" for a sound database file, otherwise what SQLite found.
QString integrityCheck(const QString &databaseFile);

} // namespace folderbackup
