#pragma once

// Limits that keep one client from holding the file store: every wait has an end and abuse
// closes the connection.
struct FtpLimits {
    int maxConnections = 64;
    // Kept below maxConnections, so that idle connections from one host cannot take every place.
    int maxConnectionsPerAddress = 16;
    // From connecting to a successful login, whatever the connection sends meanwhile.
    int loginTimeoutMs = 30000;
    int idleTimeoutMs = 300000;
    // Waiting for a data connection, and a transfer that moves nothing for this long.
    int dataTimeoutMs = 60000;
    int maxLineLength = 2048;
    // Over-long, malformed or unknown command lines before the connection is closed.
    int maxBadCommands = 10;
    int maxFailedLogins = 3;
    // An interrupted upload is kept this long for REST + STOR to continue it, then removed.
    int partialKeepMs = 600000;
};
