#pragma once

// Limits that keep one client from holding the file store: every wait has an end and abuse
// closes the connection.
struct FtpLimits
{
    int maxConnections = 64;
    int idleTimeoutMs = 300000;
    // Waiting for a data connection, and a transfer that moves nothing for this long.
    int dataTimeoutMs = 60000;
    int maxLineLength = 2048;
    // Over-long, malformed or unknown command lines before the connection is closed.
    int maxBadCommands = 10;
    int maxFailedLogins = 3;
};
