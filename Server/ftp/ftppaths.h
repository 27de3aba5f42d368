#pragma once

#include <QByteArray>

// FTP paths are handled as the bytes the client sent: names reach the file system unchanged,
// whatever character set the client speaks.

// Local path of an FTP path below the home folder; "/" and "\" both separate names.
QByteArray MapFtpPath(const QByteArray &path, const QByteArray &home);

// Directory reached from `oldDirectory` by a change-directory request.
QByteArray ResolveFtpDirectory(const QByteArray &oldDirectory, const QByteArray &action);

// Absolute form of an FTP path: "/" first, "." and ".." applied, never above "/", no empty
// names, no trailing "/" (except the root itself).
QByteArray normalizeFtpPath(const QByteArray &path);
