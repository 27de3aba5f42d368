/*
 * Checks that DataLink extracts server, database, user, password and port from an OLE DB data
 * link. read() loads a file, and gives an empty result when the file is missing. parse() takes the
 * connection string itself. The cases cover values nested in a quoted ODBC string, a quoted value
 * holding a semicolon, and the default port.
 */
#include <datalink.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DataLink, ReadsAWindowsDataLinkFile)
{
    // As Windows writes it: UTF-16 with a byte-order mark, the ODBC string nested in quotes.
    const QString text =
        QStringLiteral("[oledb]\r\n"
                       "; Everything after this line is an OLE DB initstring\r\n"
                       "Provider=MSDASQL.1;Password=pw;Persist Security Info=True;User ID=planner;"
                       "Extended Properties=\"DRIVER={MySQL ODBC 3.51 Driver};DESC=;DATABASE=tarnly;SERVER=db.local;"
                       "UID=planner;PASSWORD=pw;PORT=3307;OPTION=3\";Initial Catalog=tarnly\r\n");
    QTemporaryDir dir;
    QFile file(dir.filePath("mysql.udl"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The two bytes written first are the little-endian byte-order mark, so the reader sees
    // UTF-16LE as a Windows-written file would have it.
    file.write("\xFF\xFE" + QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(text)));
    file.close();

    const auto link = DataLink::read(file.fileName());
    ASSERT_TRUE(link);
    // Server, database and port appear only inside the quoted Extended Properties string. User and
    // password appear both inside and outside it, with equal values.
    EXPECT_EQ(link->server, QStringLiteral("db.local"));
    EXPECT_EQ(link->database, QStringLiteral("tarnly"));
    EXPECT_EQ(link->user, QStringLiteral("planner"));
    EXPECT_EQ(link->password, QStringLiteral("pw"));
    EXPECT_EQ(link->port, 3307);
}

TEST(DataLink, PlainKeysAndDefaults)
{
    const DataLink link =
        DataLink::parse(QStringLiteral("Data Source=db.example.org;Initial Catalog=plans;User ID=u;Password=\"a;b\""));
    EXPECT_EQ(link.server, QStringLiteral("db.example.org"));
    EXPECT_EQ(link.database, QStringLiteral("plans"));
    EXPECT_EQ(link.password, QStringLiteral("a;b"));
    // The string gives no port key, so this is the value the parser fills in by default.
    EXPECT_EQ(link.port, 3306);
    EXPECT_FALSE(DataLink::read(QStringLiteral("/nonexistent/x.udl")));
}

} // namespace
