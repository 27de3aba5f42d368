#pragma once

#include <QByteArray>

#include <ctime>
#include <sys/stat.h>

// One line of a UNIX-style directory listing: no rights shown, owner "anonymous", group "all".
QByteArray ftpListingLine(const QByteArray &name, const struct stat &info, time_t now);

// Modification time as MDTM answers it: yyyymmddhhmmss in UTC.
QByteArray ftpModificationTime(time_t time);
