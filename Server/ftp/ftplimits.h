#pragma once

// Limits that keep one client from holding the file store: every wait has an end and abuse
// closes the session.
struct FtpLimits
{
    int maxSessions = 64;
    // Kept below maxSessions, so that idle sessions from one host cannot take every place.
    int maxSessionsPerAddress = 16;
    // From connecting to a successful login, whatever the session sends meanwhile.
    int loginTimeoutMs = 30000;
    int idleTimeoutMs = 300000;
    // Waiting for a data connection, and a transfer that moves nothing for this long.
    int dataTimeoutMs = 60000;
    int maxLineLength = 2048;
    // Over-long, malformed or unknown command lines before the session is closed.
    int maxBadCommands = 10;
    int maxFailedLogins = 3;
};
