/*
 * Tests TServerConfig. load reads the server's ini file in UTF-8, with or without a BOM, or in
 * GBK, with CR LF or LF line ends. Section and key names match regardless of case, and missing or
 * unparsable values get defaults. saveInterval rewrites only the AutoConnect Interval and keeps
 * every other byte. Each test works in a fresh temporary folder at the path iniPath gives, so
 * relative file names resolve against that folder.
 */
#include <gbk.h>
#include <serverconfig.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A value for every field, with non-ASCII text in several sections so a wrong encoding changes
// some field. Its DBType 5 maps to the PostgreSQL engine, as the test below expects.
const QString kIni = QStringLiteral("; written by the set-up program\r\n"
                                    "[DATABASE SERVER]\r\n"
                                    "DBType=5\r\n"
                                    "[SQL Server]\r\n"
                                    "ServerName=db01\r\n"
                                    "DataBase=计划库\r\n"
                                    "UserName=sa\r\n"
                                    "PassWord=s3cret\r\n"
                                    "[ORACLE]\r\n"
                                    "Provider=MSDAORA.1\r\n"
                                    "Data Source=orcl\r\n"
                                    "User Id=scott\r\n"
                                    "Password=tiger\r\n"
                                    "[MYSQL]\r\n"
                                    "FileName=mysql.udl\r\n"
                                    "[Access]\r\n"
                                    "FileName=data\\plan.mdb\r\n"
                                    "[SQLite]\r\n"
                                    "FileName=数据/plan.db\r\n"
                                    "[PostgreSQL]\r\n"
                                    "Host=127.0.0.1\r\n"
                                    "Port=6543\r\n"
                                    "DataBase=tarnly\r\n"
                                    "UserName=tarnly\r\n"
                                    "PassWord=口令\r\n"
                                    "[Url]\r\n"
                                    "UrlName=http://intranet/公告\r\n"
                                    "[AutoConnect]\r\n"
                                    "Interval=3\r\n"
                                    "[ServerInfo]\r\n"
                                    "ServerPort=12538\r\n"
                                    "[UserInfo]\r\n"
                                    "FtpPort=2121\r\n"
                                    "Username=store\r\n"
                                    "Password=storepw\r\n"
                                    "ftpPath=/共享\r\n"
                                    "FtpIP=192.0.2.7\r\n"
                                    "ServerFtp=关\r\n"
                                    "ClientFtp=开\r\n"
                                    "[Tuning]\r\n"
                                    "ListPauseMs=0\r\n"
                                    "NamePauseMs=0\r\n"
                                    "DbThreads=6\r\n");

class ServerIniTest : public ::testing::Test
{
protected:
    // Raw bytes are written, so each test picks the encoding; Truncate replaces an earlier file in
    // the same folder.
    QString write(const QByteArray &bytes)
    {
        const QString path = TServerConfig::iniPath(m_dir.path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    QByteArray readBack()
    {
        QFile file(TServerConfig::iniPath(m_dir.path()));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir m_dir;
};

TEST_F(ServerIniTest, Utf8AndGbkFilesReadTheSame)
{
    // The four files differ only in encoding, BOM and line ends; equality of the loaded configs
    // compares every field at once.
    const TServerConfig utf8 = TServerConfig::load(write(kIni.toUtf8()));
    const TServerConfig bom = TServerConfig::load(write("\xEF\xBB\xBF" + kIni.toUtf8()));
    const TServerConfig gbkFile = TServerConfig::load(write(gbk::encode(kIni)));
    // CR LF becomes LF before GBK encoding, which covers an LF-only GBK file.
    const TServerConfig lf = TServerConfig::load(write(gbk::encode(QString(kIni).replace("\r\n", "\n"))));
    EXPECT_EQ(utf8, gbkFile);
    EXPECT_EQ(utf8, bom);
    EXPECT_EQ(utf8, lf);

    const TServerConfig &c = gbkFile;
    EXPECT_EQ(c.DBType, 5);
    EXPECT_EQ(c.engine(), DbEngine::PostgreSQL);
    EXPECT_EQ(c.sqlServer.DataBase, QStringLiteral("计划库"));
    EXPECT_EQ(c.oracle.DataSource, QStringLiteral("orcl"));
    EXPECT_EQ(c.oracle.UserId, QStringLiteral("scott"));
    EXPECT_EQ(c.accessFileName, QStringLiteral("data\\plan.mdb"));
    // absolutePath resolves the SQLite file name against the ini's folder and keeps the non-ASCII
    // subfolder.
    EXPECT_EQ(c.absolutePath(c.sqliteFileName), QDir(m_dir.path()).filePath(QStringLiteral("数据/plan.db")));
    EXPECT_EQ(c.postgreSql.Port, 6543);
    EXPECT_EQ(c.postgreSql.PassWord, QStringLiteral("口令"));
    EXPECT_EQ(c.UrlName, QStringLiteral("http://intranet/公告"));
    EXPECT_EQ(c.Interval, 3);
    EXPECT_EQ(c.ServerPort, 12538);
    EXPECT_EQ(c.FtpPort, 2121);
    EXPECT_EQ(c.Username, QStringLiteral("store"));
    EXPECT_EQ(c.Password, QStringLiteral("storepw"));
    EXPECT_EQ(c.ftpPath, QStringLiteral("/共享"));
    EXPECT_EQ(c.FtpIP, QStringLiteral("192.0.2.7"));
    // kIni gives ServerFtp and ClientFtp different values, so this reads one as false and the
    // other as true.
    EXPECT_FALSE(c.ServerFtp);
    EXPECT_TRUE(c.ClientFtp);
    EXPECT_EQ(c.ListPauseMs, 0);
    EXPECT_EQ(c.NamePauseMs, 0);
    EXPECT_EQ(c.DbThreads, 6);
}

TEST_F(ServerIniTest, MissingKeysTakeTheirDefaults)
{
    // An empty file, and a file with present but unusable values: ServerPort is not a number and
    // DbThreads is 0. Both must give the same defaults.
    for (const QByteArray &bytes :
         {QByteArray(), QByteArray("[ServerInfo]\nServerPort=abc\n[Tuning]\nDbThreads=0\n")}) {
        const TServerConfig c = TServerConfig::load(write(bytes));
        EXPECT_EQ(c.DBType, 0);
        EXPECT_EQ(c.Interval, 1);
        EXPECT_EQ(c.ServerPort, 0);
        EXPECT_EQ(c.FtpPort, 229);
        EXPECT_EQ(c.Username, QStringLiteral("gowl"));
        EXPECT_EQ(c.Password, QStringLiteral("quelpa"));
        EXPECT_TRUE(c.ftpPath.isEmpty());
        EXPECT_TRUE(c.FtpIP.isEmpty());
        EXPECT_TRUE(c.UrlName.isEmpty());
        EXPECT_TRUE(c.ServerFtp);
        EXPECT_TRUE(c.ClientFtp);
        EXPECT_EQ(c.ListPauseMs, 30);
        EXPECT_EQ(c.NamePauseMs, 10);
        // Only DbThreads of at least 1 is checked for these two files; for a missing file the
        // result is 4.
        EXPECT_GE(c.DbThreads, 1);
    }
    EXPECT_EQ(TServerConfig::load(QDir(m_dir.path()).filePath("absent.ini")).DbThreads, 4);
}

TEST_F(ServerIniTest, SectionAndKeyNamesIgnoreCase)
{
    // Lowercase section name, uppercase key, spaces around the key and the value, and an empty
    // ServerFtp that still counts as present.
    const TServerConfig c = TServerConfig::load(write("[userinfo]\nFTPPORT = 21 \nServerFtp=\n"));
    EXPECT_EQ(c.FtpPort, 21);
    EXPECT_FALSE(c.ServerFtp); // present but not "开"
}

struct IntervalCase {
    const char *name;
    QByteArray before;
    QByteArray after;
};

// Each case gives a whole file before and after; the fixture supplies the temporary folder.
class SaveIntervalTest : public ServerIniTest, public ::testing::WithParamInterface<IntervalCase>
{};

TEST_P(SaveIntervalTest, OnlyTheIntervalChanges)
{
    const IntervalCase &c = GetParam();
    const QString path = write(c.before);
    // The saved file must match byte for byte, and loading it must give 5.
    ASSERT_TRUE(TServerConfig::saveInterval(path, 5));
    EXPECT_EQ(readBack(), c.after);
    EXPECT_EQ(TServerConfig::load(path).Interval, 5);
}

// GBK bytes placed next to the rewritten key, so a save that re-encodes the text would change
// them.
const QByteArray kGbkName = gbk::encode(QStringLiteral("UrlName=http://内网/"));

// An existing key is changed in place. A missing key goes after the section's last key, before its
// blank line. A missing section is appended using the file's own line end, and an empty file gets
// CR LF. A lone trailing CR is first made CR LF, so "Other=1\r" becomes
// "Other=1\r\nInterval=5\r\n".
INSTANTIATE_TEST_SUITE_P(
    Files, SaveIntervalTest,
    ::testing::Values(IntervalCase{"KeyPresent",
                                   "[Url]\r\n" + kGbkName
                                       + "\r\n[AutoConnect]\r\nInterval=1\r\n[UserInfo]\r\nServerFtp=\xBF\xAA\r\n",
                                   "[Url]\r\n" + kGbkName
                                       + "\r\n[AutoConnect]\r\nInterval=5\r\n[UserInfo]\r\nServerFtp=\xBF\xAA\r\n"},
                      IntervalCase{"KeyMissing", "[AutoConnect]\r\nOther=1\r\n\r\n[UserInfo]\r\nServerFtp=\xBF\xAA",
                                   "[AutoConnect]\r\nOther=1\r\nInterval=5\r\n\r\n[UserInfo]\r\nServerFtp=\xBF\xAA"},
                      IntervalCase{"SectionMissing", "[UserInfo]\nServerFtp=\xBF\xAA",
                                   "[UserInfo]\nServerFtp=\xBF\xAA\n[AutoConnect]\nInterval=5\n"},
                      IntervalCase{"EmptyFile", "", "[AutoConnect]\r\nInterval=5\r\n"},
                      IntervalCase{"SectionMissingAfterALoneCarriageReturn", "[UserInfo]\r\nServerFtp=x\r",
                                   "[UserInfo]\r\nServerFtp=x\r\n[AutoConnect]\r\nInterval=5\r\n"},
                      IntervalCase{"KeyMissingBeforeALoneCarriageReturn", "[AutoConnect]\r\nOther=1\r",
                                   "[AutoConnect]\r\nOther=1\r\nInterval=5\r\n"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
