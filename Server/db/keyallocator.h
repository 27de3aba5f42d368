#pragma once

#include <QString>

#include <array>
#include <mutex>

class QSqlDatabase;

// Keys as the table's maximum + 1 (1 for an empty table), unique even when several
// operations allocate in the same table at once: each table remembers the last key it
// handed out, so a key whose row is not inserted yet is never handed out twice.
class KeyAllocator
{
public:
    // table: TPlan, TBoard, TFiles, TDept, TUser, TJob or TLevel (any case).
    // Throws DbError when the maximum cannot be read or the table is not one of these.
    int next(QSqlDatabase &db, const QString &table);

private:
    struct Table {
        Table(const char *table, const char *column)
            : name(table)
            , keyColumn(column)
        {
        }
        const char *name;
        const char *keyColumn;
        std::mutex mutex;
        int lastIssued = 0;
    };
    std::array<Table, 7> m_tables{{
        {"TPlan", "ID"},
        {"TBoard", "ID"},
        {"TFiles", "ID"},
        {"TDept", "DeptID"},
        {"TUser", "UserID"},
        {"TJob", "JOBID"},
        {"TLevel", "LevelID"},
    }};
};
