#pragma once

#include <optional>

// The DBType values of Server.ini. 0 to 3 reach databases that exist beforehand; 4 and 5
// are the embedded default and the engine for organisations that outgrow one machine.
enum class DbEngine {
    SqlServer = 0,
    Oracle = 1,
    MySql = 2,
    Access = 3,
    SQLite = 4,
    PostgreSQL = 5,
};

// Any other DBType leaves the server without a database: every operation then fails.
inline std::optional<DbEngine> engineFromDbType(int dbType)
{
    if (dbType < 0 || dbType > 5)
        return std::nullopt;
    return static_cast<DbEngine>(dbType);
}
