#pragma once

#include "adminresult.h"

#include <QString>
#include <QStringList>

class DbContext;
struct TServerConfig;

// Moves an organisation to another database (SQLite to PostgreSQL or MariaDB, for example):
// every table of the source with its keys, in one transaction, into a target that holds no
// organisation yet (its tables are created where missing; the fixed rights rows that every
// prepared database holds give way to the source's), then compared row by row.
namespace databasemigration {

struct Outcome {
    AdminResult result;
    int tables = 0;
    qint64 rows = 0;
};

Outcome migrate(const TServerConfig &from, const TServerConfig &to, int languageBase);

// The tables of a database, without the engine's own.
QStringList tablesOf(DbContext &db);
// Empty when the table holds the same rows on both sides, otherwise the first difference.
QString compareTable(DbContext &source, DbContext &target, const QString &table);

} // namespace databasemigration
