#pragma once

#include "adminscope.h"

// The calendar feed tokens of the command line: a new token for a user (the old one stops
// working) and revocation.
class CalendarAdmin
{
public:
    explicit CalendarAdmin(AdminScope &scope);

    AdminResult makeToken(int userId, QString *token);
    AdminResult revoke(int userId);

private:
    AdminScope &m_scope;
};
