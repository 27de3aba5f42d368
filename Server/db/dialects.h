#pragma once

#include <QString>

class SqlDialect;

// One dialect object per engine, each defined in its own file.
namespace dialects {

const SqlDialect &sqlServer();
const SqlDialect &oracle();
const SqlDialect &mySql();
const SqlDialect &access();
const SqlDialect &sqlite();
const SqlDialect &postgreSql();

// A value for an ODBC connection string: braced when it holds ';' or braces.
QString odbcValue(const QString &value);
// The ODBC driver name from an environment variable, or the fallback.
QString odbcDriver(const char *variable, const QString &fallback);

} // namespace dialects
