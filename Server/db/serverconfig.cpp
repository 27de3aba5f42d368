/*
 * Reads Server.ini into a TServerConfig and writes back the auto-connect interval alone. Reading
 * starts from the struct's own defaults and keeps each default where a key is missing or, for
 * numbers, not numeric. File names in the settings are resolved against the folder that holds the
 * ini.
 */
#include "serverconfig.h"

#include "inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kOn = QStringLiteral("开");

} // namespace

QString TServerConfig::absolutePath(const QString &fileName) const
{
    // An empty name stays empty rather than becoming the folder itself.
    if (fileName.isEmpty())
        return {};
    // Backslashes are converted first, so "data\x.db" resolves to folder/data/x.db, while an
    // absolute name is kept as it is.
    return QDir(folder).absoluteFilePath(QDir::fromNativeSeparators(fileName));
}

QString TServerConfig::iniPath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("Server.ini"));
}

TServerConfig TServerConfig::load(const QString &iniPath)
{
    const IniFile ini = IniFile::read(iniPath);
    TServerConfig c;
    // folder is set before anything else, since absolutePath depends on it.
    c.folder = QFileInfo(iniPath).absolutePath();

    // Numeric keys pass the current member as their fallback, so a missing or malformed entry
    // leaves the default.
    c.DBType = ini.intValue("DATABASE SERVER", "DBType", c.DBType);
    // Text keys given no fallback become empty when absent.
    c.sqlServer.ServerName = ini.value("SQL Server", "ServerName");
    c.sqlServer.DataBase = ini.value("SQL Server", "DataBase");
    c.sqlServer.UserName = ini.value("SQL Server", "UserName");
    c.sqlServer.PassWord = ini.value("SQL Server", "PassWord");
    c.oracle.Provider = ini.value("ORACLE", "Provider");
    c.oracle.DataSource = ini.value("ORACLE", "Data Source");
    c.oracle.UserId = ini.value("ORACLE", "User Id");
    c.oracle.Password = ini.value("ORACLE", "Password");
    c.mysqlFileName = ini.value("MYSQL", "FileName");
    c.accessFileName = ini.value("Access", "FileName");
    c.sqliteFileName = ini.value("SQLite", "FileName", c.sqliteFileName);
    c.postgreSql.Host = ini.value("PostgreSQL", "Host");
    c.postgreSql.Port = ini.intValue("PostgreSQL", "Port", c.postgreSql.Port);
    c.postgreSql.DataBase = ini.value("PostgreSQL", "DataBase");
    c.postgreSql.UserName = ini.value("PostgreSQL", "UserName");
    c.postgreSql.PassWord = ini.value("PostgreSQL", "PassWord");
    c.postgreSql.SSLMode = ini.value("PostgreSQL", "SSLMode");
    c.postgreSql.SSLRootCert = ini.value("PostgreSQL", "SSLRootCert");

    c.UrlName = ini.value("Url", "UrlName");
    c.Interval = ini.intValue("AutoConnect", "Interval", c.Interval);
    c.ServerPort = ini.intValue("ServerInfo", "ServerPort", c.ServerPort);

    c.FtpPort = ini.intValue("UserInfo", "FtpPort", c.FtpPort);
    c.Username = ini.value("UserInfo", "Username", c.Username);
    c.Password = ini.value("UserInfo", "Password", c.Password);
    c.ftpPath = ini.value("UserInfo", "ftpPath");
    c.FtpIP = ini.value("UserInfo", "FtpIP");
    // A switch is on only when the value equals kOn, and a missing key reads as kOn, so it counts
    // as on.
    c.ServerFtp = ini.value("UserInfo", "ServerFtp", kOn) == kOn;
    c.ClientFtp = ini.value("UserInfo", "ClientFtp", kOn) == kOn;

    // Out-of-range tuning values are pulled into range, not rejected: DbThreads 0 becomes 1 and
    // 100 becomes 64.
    c.ListPauseMs = std::max(0, ini.intValue("Tuning", "ListPauseMs", c.ListPauseMs));
    c.NamePauseMs = std::max(0, ini.intValue("Tuning", "NamePauseMs", c.NamePauseMs));
    c.DbThreads = std::clamp(ini.intValue("Tuning", "DbThreads", c.DbThreads), 1, 64);
    c.MaxConnections = std::max(1, ini.intValue("Tuning", "MaxConnections", c.MaxConnections));
    c.MaxConnectionsPerAddress =
        std::max(1, ini.intValue("Tuning", "MaxConnectionsPerAddress", c.MaxConnectionsPerAddress));
    c.LoginTimeoutSeconds = std::max(1, ini.intValue("Tuning", "LoginTimeoutSeconds", c.LoginTimeoutSeconds));

    // Example: Port 70000 is stored as 65535, and a negative port as 0.
    c.calendar.Port = std::clamp(ini.intValue("Calendar", "Port", c.calendar.Port), 0, 65535);
    c.calendar.DaysBack = std::clamp(ini.intValue("Calendar", "DaysBack", c.calendar.DaysBack), 0, 3660);
    c.calendar.DaysAhead = std::clamp(ini.intValue("Calendar", "DaysAhead", c.calendar.DaysAhead), 0, 3660);
    c.calendar.Url = ini.value("Calendar", "Url");
    c.calendar.CertFile = ini.value("Calendar", "CertFile");
    c.calendar.KeyFile = ini.value("Calendar", "KeyFile");
    c.calendar.AnswerMs = std::clamp(ini.intValue("Calendar", "AnswerMs", c.calendar.AnswerMs), 0, 5000);
    return c;
}

bool TServerConfig::saveInterval(const QString &iniPath, int minutes)
{
    // The file is read before QSaveFile opens it; the write goes to a temporary file that commit
    // puts in place, so a failure leaves Server.ini as it was.
    const IniFile ini = IniFile::read(iniPath);
    QSaveFile file(iniPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Only the Interval line changes or is added; every other line keeps its bytes, encoding and
    // line ending.
    file.write(ini.withValue("AutoConnect", "Interval", QByteArray::number(minutes)));
    return file.commit();
}
