/*
 * Table tests for the path and address helpers the FTP server uses. MapFtpPath joins an FTP path
 * onto a local home folder, ResolveFtpDirectory applies a CWD argument to the current folder,
 * normalizeFtpPath folds a path into one that cannot rise above /, and FtpDataAddress parses PORT
 * and EPRT arguments.
 */
#include "ftpdataaddress.h"
#include "ftppaths.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
    const char *first;
    const char *second;
    const char *expected;
};

TEST(FtpPaths, MapFtpPathJoinsHomeAndPath)
{
    // Backslashes in either part become slashes and exactly one slash joins them, so Windows-style
    // homes and paths map the same way; an empty path gives the home itself.
    const PathCase cases[] = {
        {"/m1234.doc", "C:\\srv\\FILES/", "C:/srv/FILES/m1234.doc"},
        {"/m1234.doc", "/srv/FILES/", "/srv/FILES/m1234.doc"},
        {"m1234.doc", "/srv/FILES", "/srv/FILES/m1234.doc"},
        {"\\docs\\a.txt", "/srv/FILES/", "/srv/FILES/docs/a.txt"},
        {"", "/srv/FILES/", "/srv/FILES/"},
        {"/a.txt", "/", "/a.txt"},
    };
    for (const PathCase &c : cases)
        EXPECT_EQ(MapFtpPath(c.first, c.second), QByteArray(c.expected)) << c.first << " in " << c.second;
}

TEST(FtpPaths, ResolveFtpDirectoryFollowsTheRequest)
{
    // ../ drops the last part and stops at /, whether or not the current folder ends in a slash;
    // an absolute argument replaces the folder, a leading backslash also counts as absolute and is
    // kept as given, and a relative name is joined on.
    const PathCase cases[] = {
        {"/", "../", "/"},
        {"/docs/", "../", "/"},
        {"/a/b/", "../", "/a/"},
        {"/a/b", "../", "/a/"},
        {"/docs/", "/other", "/other"},
        {"/docs/", "\\other", "\\other"},
        {"/docs/", "sub", "/docs/sub"},
    };
    for (const PathCase &c : cases)
        EXPECT_EQ(ResolveFtpDirectory(c.first, c.second), QByteArray(c.expected)) << c.first << " + " << c.second;
}

TEST(FtpPaths, NormalisedPathsNeverLeaveTheRoot)
{
    // Every result begins with a single slash and has no trailing one except / itself; .. above
    // the root is dropped, backslashes act as separators, and percent escapes and a three-dot name
    // stay plain text.
    const std::pair<const char *, const char *> cases[] = {
        {"", "/"},
        {"/", "/"},
        {"/docs/", "/docs"},
        {"//docs//a.txt", "/docs/a.txt"},
        {"/docs/./a.txt", "/docs/a.txt"},
        {"/..", "/"},
        {"/../../etc/passwd", "/etc/passwd"},
        {"docs/../../secret", "/secret"},
        {"\\..\\..\\secret", "/secret"},
        {"/a/b/../../..", "/"},
        {"/%2e%2e/secret", "/%2e%2e/secret"},
        {"/...", "/..."},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(normalizeFtpPath(path), QByteArray(expected)) << path;
}

TEST(FtpDataAddresses, PortAndEprtArgumentsAreParsedStrictly)
{
    // The six PORT numbers are four address bytes and two port bytes: 156*256+64 = 40000, and
    // hostKey holds the four address bytes.
    const auto port = FtpDataAddress::fromPort("127,0,0,1,156,64");
    ASSERT_TRUE(port.has_value());
    EXPECT_EQ(port->hostKey, QByteArray("\x7f\x00\x00\x01", 4));
    EXPECT_EQ(port->port, 40000);

    const auto eprt = FtpDataAddress::fromEprt("|1|127.0.0.1|40000|");
    ASSERT_TRUE(eprt.has_value());
    EXPECT_EQ(eprt->hostKey, port->hostKey);
    EXPECT_EQ(eprt->port, 40000);

    // EPRT takes its first character as the delimiter, here !, and an IPv4 address mapped into
    // IPv6 gives the same hostKey as the plain form.
    const auto mapped = FtpDataAddress::fromEprt("!2!::ffff:127.0.0.1!40000!");
    ASSERT_TRUE(mapped.has_value());
    EXPECT_EQ(mapped->hostKey, port->hostKey);

    // Refused: too few or too many fields, a byte over 255, a non-digit and a negative port byte;
    // for EPRT, a port over 65535, a protocol other than 1 or 2, a host name, and a missing
    // closing or leading delimiter.
    for (const char *bad : {"127,0,0,1,156", "127,0,0,1,156,64,1", "256,0,0,1,1,1", "a,0,0,1,1,1", "127,0,0,1,-1,1"})
        EXPECT_FALSE(FtpDataAddress::fromPort(bad).has_value()) << bad;
    for (const char *bad :
         {"|1|127.0.0.1|70000|", "|3|127.0.0.1|4000|", "|1|localhost|4000|", "|1|127.0.0.1|4000", "1|127.0.0.1|4000|"})
        EXPECT_FALSE(FtpDataAddress::fromEprt(bad).has_value()) << bad;
}

} // namespace
