#pragma once

#include <QString>

// The connection that an OLE DB data-link file (.udl) describes, as far as a MySQL client
// needs it. The file is UTF-16 with a byte-order mark when Windows wrote it; UTF-8 and
// GBK files are read too.
struct DataLink {
    QString server;
    QString database;
    QString user;
    QString password;
    int port = 3306;

    // Null when the file cannot be read.
    static std::optional<DataLink> read(const QString &path);
    static DataLink parse(const QString &text);
};
