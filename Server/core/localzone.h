#pragma once

// With TZ unset, the C library looks at /etc/localtime again on every local-time conversion
// (a file-system call each time, several per stored message). Naming that same file in TZ
// makes it read the zone once. An explicit TZ is left as it is. Call before other threads start.
void pinLocalTimeZone();
