#pragma once

#include "dbengine.h"

#include <QString>

#include <optional>

// Everything the server reads from Server.ini, with the defaults that apply when a key is
// missing. The file may be UTF-8 or GBK.
struct TServerConfig {
    // Folder of Server.ini; relative database file names are taken from here.
    QString folder;

    // [DATABASE SERVER]
    int DBType = 0;

    struct SqlServerKeys { // [SQL Server]
        QString ServerName, DataBase, UserName, PassWord;
        bool operator==(const SqlServerKeys &) const = default;
    } sqlServer;
    struct OracleKeys { // [ORACLE]
        QString Provider, DataSource, UserId, Password;
        bool operator==(const OracleKeys &) const = default;
    } oracle;
    QString mysqlFileName; // [MYSQL] FileName: a data-link file
    QString accessFileName; // [Access] FileName
    QString sqliteFileName = QStringLiteral("Tarnly.db"); // [SQLite] FileName
    struct PostgreSqlKeys { // [PostgreSQL]
        QString Host;
        int Port = 5432;
        QString DataBase, UserName, PassWord;
        // TLS: libpq's sslmode (empty: the driver's default, "prefer") and the file of the
        // certificate authorities that sign the server's certificate (relative to the folder).
        QString SSLMode, SSLRootCert;
        bool operator==(const PostgreSqlKeys &) const = default;
    } postgreSql;

    QString UrlName; // [Url]
    int Interval = 1; // [AutoConnect], minutes between database tests
    int ServerPort = 0; // [ServerInfo], 0 or less: not set

    // [UserInfo]: the file store
    int FtpPort = 229;
    QString Username = QStringLiteral("gowl");
    QString Password = QStringLiteral("quelpa");
    QString ftpPath;
    QString FtpIP;
    bool ServerFtp = true; // the value "开"
    bool ClientFtp = true; // the value "开"

    // [Tuning]
    int ListPauseMs = 30;
    int NamePauseMs = 10;
    int DbThreads = 4;
    // Client connections in all and from one address (the total is also held below what the
    // process's descriptor limit allows), and the seconds a connection has to log in.
    int MaxConnections = 10000;
    int MaxConnectionsPerAddress = 100;
    int LoginTimeoutSeconds = 30;

    // [Calendar]: the read-only calendar feed over HTTP (HTTPS when both PEM files are set)
    struct CalendarKeys {
        int Port = 0; // 0: off
        int DaysBack = 90;
        int DaysAhead = 365;
        QString Url; // the address users are given, e.g. "https://host:8443"; empty: their server's host
        QString CertFile, KeyFile;
        int AnswerMs = 200; // every answer, found or not, takes at least this long
        bool operator==(const CalendarKeys &) const = default;
    } calendar;

    bool operator==(const TServerConfig &) const = default;

    std::optional<DbEngine> engine() const { return engineFromDbType(DBType); }
    QString absolutePath(const QString &fileName) const;

    static QString iniPath(const QString &folder);
    // A missing or unreadable file gives the defaults.
    static TServerConfig load(const QString &iniPath);
    // Writes Interval of [AutoConnect] and leaves every other byte of the file as it was.
    static bool saveInterval(const QString &iniPath, int minutes);
};
