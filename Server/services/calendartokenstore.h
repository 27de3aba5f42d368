#pragma once

#include <QString>

#include <optional>

class DbContext;

// The users' calendar feed tokens: 128 random bits each, one per user, kept only as their
// SHA-256 digest, so the database never holds an address that reads someone's plans.
class CalendarTokenStore
{
public:
    explicit CalendarTokenStore(DbContext &db);

    // A new token for the user (32 lowercase hex digits); the user's old one stops working.
    QString make(int userId);
    void revoke(int userId);
    bool exists(int userId);
    // The user whose token this is; nothing for an unknown or malformed token.
    std::optional<int> userOf(const QString &token);

    static bool isWellFormed(const QString &token);

private:
    DbContext &m_db;
};
