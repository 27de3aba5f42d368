/*
 * Pins down the wire layout: each command's record size in each direction, byte-exact images of
 * the login and plan records, length-prefixed WireString fields, long-text fields capped at 1047
 * bytes, and dates stored as doubles counting days. Offsets and integers are checked as
 * little-endian bytes of the struct memory, so a change to field order, padding or capacity fails
 * here.
 */
#include "commands.h"
#include "records.h"
#include "wiredate.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace {

struct SizeCase {
    std::uint8_t code;
    int toServer;
    int toClient;
};

// The command table: bytes after the code in each direction, -1 where it does not travel.
const SizeCase kSizes[] = {
    {skLogin, 132, -1},
    {skStateChanged, 28, 28},
    {skLoginResult, -1, 748},
    {skSendBranch, -1, 88},
    {skSendEmployee, -1, 348},
    {skOnlineCheck, 4, 0},
    {skPlanInfo, 200, 1856},
    {skUPdateAllPlan, 12, -1},
    {skFileList, 0, 1440},
    {skAddFile, 1432, 1432},
    {skFileInfo, 1432, 1432},
    {skDelFile, 1432, 1432},
    {skSendBoardMsg, 1608, -1},
    {skBoardMSG, -1, 480},
    {skChangeNameAndPassword, 68, -1},
    {skNameAndPasswordChanged, -1, 48},
    {skMsg, -1, 528},
    {skDelMsg, 8, -1},
    {skSendMsg, 528, -1},
    {skUpdatePlan, 1856, -1},
    {skSendPlan, 1856, 200},
    {skBoardInfo, 480, 1608},
    {skQueryCon, 112, -1},
    {skDelBoard, 1608, 1608},
    {skDelPlan, 200, 200},
    {skBoardCon, 208, -1},
    {skQueryBoard, -1, 488},
    {skQueryStatus, -1, 136},
    {skSendQuery, 200, 1864},
    {skRePlan, 1856, -1},
    {skCalendarToken, 308, 308},
};

} // namespace

TEST(Commands, RecordSizeForEveryCodeAndDirection)
{
    // The login golden bytes below put 0x2d, which is 45, at the Version offset, so Ver must be
    // 45.
    EXPECT_EQ(Ver, 45);
    for (const SizeCase &c : kSizes) {
        SCOPED_TRACE(int(c.code));
        EXPECT_EQ(recordSize(c.code, Direction::ToServer), c.toServer);
        EXPECT_EQ(recordSize(c.code, Direction::ToClient), c.toClient);
    }
}

TEST(Commands, UnknownCodesHaveNoSize)
{
    // None of these codes is in the table, so neither direction has a size.
    for (int code : {0, 13, 35, 40, 43, 60, 70, 255}) {
        EXPECT_EQ(recordSize(std::uint8_t(code), Direction::ToServer), -1) << code;
        EXPECT_EQ(recordSize(std::uint8_t(code), Direction::ToClient), -1) << code;
    }
}

TEST(Records, LoginGoldenBytes)
{
    TCBLogin login{};
    login.LoginName.set(QStringLiteral("zhang"));
    login.Password.set(QStringLiteral("abcdefghijklmnopqrstu")); // 21 bytes: cut to 20
    login.State.set(QStringLiteral("Online"));
    login.LocalIP.set(QStringLiteral("127.0.0.1"));
    login.LocalPort = 0x1234;
    login.MACNO.set(QStringLiteral("a1b2"));
    login.Version = Ver;
    login.TheYear = 2026;
    login.Language = 20000;
    login.TheMonth = 12;

    // Offsets traced: three 21-byte strings (one length byte and 20 data bytes) at 0, 21 and 42, a
    // 17-byte LocalIP at 63, LocalPort at 80, a 32-byte MACNO at 84, then four 4-byte integers
    // from 116 up to 132.
    QByteArray expected(132, '\0');
    auto put = [&](int offset, QByteArray bytes) { expected.replace(offset, bytes.size(), bytes); };
    put(0, QByteArray("\x05zhang"));
    put(21,
        QByteArray("\x14"
                   "abcdefghijklmnopqrst"));
    put(42, QByteArray("\x06Online"));
    put(63,
        QByteArray("\x09"
                   "127.0.0.1"));
    // Integers are little-endian: 0x1234 is 34 12 00 00, 2026 is EA 07, 20000 is 20 4E.
    put(80, QByteArray("\x34\x12\x00\x00", 4));
    put(84,
        QByteArray("\x04"
                   "a1b2"));
    put(116, QByteArray("\x2d\x00\x00\x00", 4));
    put(120, QByteArray("\xea\x07\x00\x00", 4));
    put(124, QByteArray("\x20\x4e\x00\x00", 4));
    put(128, QByteArray("\x0c\x00\x00\x00", 4));

    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(&login), sizeof(login)).toHex(), expected.toHex());
    EXPECT_EQ(login.Password.text(), QStringLiteral("abcdefghijklmnopqrst"));
}

TEST(Records, PlanAllGoldenBytesWithLongContent)
{
    TCBPlanAll plan{};
    plan.CBPlan.id = 7;
    plan.CBPlan.ToID = 3;
    plan.CBPlan.ToName.set(QStringLiteral("li"));
    plan.CBPlan.BeginDate = 46000.5;
    plan.CBPlan.Title.set(QStringLiteral("周报"));
    plan.CBPlan.Status = 1;
    plan.CBPlan.priority = 3;
    const QByteArray content(1500, 'x');
    // setStoredLongText keeps 1500 in Length while copying only the first 1047 bytes, unlike
    // setLongText, which stores the clamped count.
    setStoredLongText(plan.Content, plan.Length, content);

    const auto *raw = reinterpret_cast<const char *>(&plan);
    const QByteArray bytes(raw, sizeof(plan));
    EXPECT_EQ(bytes.mid(0, 4), QByteArray("\x07\x00\x00\x00", 4));
    EXPECT_EQ(bytes.mid(8, 3), QByteArray("\x02li"));
    double begin = 46000.5;
    EXPECT_EQ(bytes.mid(32, 8), QByteArray(reinterpret_cast<const char *>(&begin), 8));
    EXPECT_EQ(bytes.mid(40, 5), QByteArray("\x04\xd6\xdc\xb1\xa8"));
    EXPECT_EQ(bytes.mid(160, 4), QByteArray("\x01\x00\x00\x00", 4));
    EXPECT_EQ(bytes.mid(196, 4), QByteArray("\x03\x00\x00\x00", 4));
    // Content starts at offset 200 and holds 1047 bytes plus a terminating zero, which puts Length
    // at 1248.
    EXPECT_EQ(bytes.mid(200, 1047), QByteArray(1047, 'x'));
    EXPECT_EQ(bytes.at(200 + 1047), '\0');
    EXPECT_EQ(bytes.mid(1248, 4), QByteArray("\xdc\x05\x00\x00", 4)); // 1500
    EXPECT_EQ(longTextBytes(plan.Content, plan.Length).size(), 1047);
}

TEST(WireString, CutsByBytesAndCopiesBetweenCapacities)
{
    WireString<20> name{};
    // Chinese characters take two bytes each, so 22 bytes are cut to 20 and the eleventh character
    // is dropped whole here; in the five-byte field below the cut leaves half a character, which
    // decodes as a replacement character.
    name.set(QStringLiteral("一二三四五六七八九十一")); // 22 bytes: the eleventh character is split
    EXPECT_EQ(name.length, 20);
    EXPECT_EQ(name.text(), QStringLiteral("一二三四五六七八九十"));

    WireString<5> shortField{};
    shortField.set(QStringLiteral("ab一二"));
    EXPECT_EQ(shortField.length, 5);
    EXPECT_EQ(shortField.text(), QStringLiteral("ab一") + QChar::ReplacementCharacter);

    WireString<40> wide{};
    // assign copies the bytes into a field of another capacity, cut to the target: the one-byte
    // field ends with length 1.
    wide.assign(name);
    EXPECT_EQ(wide.bytes(), name.bytes());
    WireString<1> narrow{};
    narrow.assign(name);
    EXPECT_EQ(narrow.length, 1);
}

TEST(WireString, OversizedLengthByteIsTakenAsCapacity)
{
    WireString<4> field{};
    std::memcpy(field.data, "abcd", 4);
    // A length byte above the capacity is read as the capacity, so text never reaches past data.
    field.length = 200;
    EXPECT_EQ(field.text(), QStringLiteral("abcd"));
}

// An empty view may carry no data pointer (a user going offline clears his addresses this way);
// filling from it clears the field (the sanitizer build checks that nothing is copied from the
// missing pointer).
TEST(WireString, EmptyViewClearsTheField)
{
    WireString<8> field{};
    field.set(QStringLiteral("abc"));
    field.setBytes({});
    EXPECT_TRUE(field.isEmpty());
    EXPECT_EQ(QByteArray(field.data, 8), QByteArray(8, '\0'));

    TCBBoardMSG board{};
    setLongText(board.Content, board.Length, QByteArray("abc"));
    setLongText(board.Content, board.Length, QByteArrayView());
    EXPECT_EQ(board.Length, 0);
    EXPECT_EQ(board.Content[0], '\0');
}

TEST(LongText, WriterPutsAtMost1047AndReaderUsesMinOfLength)
{
    TCBBoardMSG board{};
    // The writer clamps both the copy and Length to 1047; the reader clamps a larger Length to
    // 1047 and treats a negative one as empty.
    setLongText(board.Content, board.Length, QByteArray(2000, 'y'));
    EXPECT_EQ(board.Length, 1047);
    board.Length = 3000;
    EXPECT_EQ(longTextBytes(board.Content, board.Length).size(), 1047);
    board.Length = -5;
    EXPECT_TRUE(longTextBytes(board.Content, board.Length).isEmpty());
    setLongText(board.Content, board.Length, QByteArray("short"));
    EXPECT_EQ(longText(board.Content, board.Length), QStringLiteral("short"));
}

TEST(WireDate, RoundTripsToTheMillisecond)
{
    // Cases include day zero (1899-12-30), a leap day, the last millisecond of a day and a date
    // before day zero.
    const QDateTime cases[] = {
        QDateTime(QDate(1899, 12, 30), QTime(0, 0)),          QDateTime(QDate(2026, 12, 13), QTime(12, 0)),
        QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59, 999)), QDateTime(QDate(2000, 2, 29), QTime(0, 0, 0, 1)),
        QDateTime(QDate(1899, 12, 29), QTime(6, 0)),          QDateTime(QDate(2100, 12, 31), QTime(18, 30, 15, 250)),
    };
    for (const QDateTime &when : cases) {
        SCOPED_TRACE(when.toString(Qt::ISODateWithMs).toStdString());
        EXPECT_EQ(fromWireDate(toWireDate(when)), when);
    }
    EXPECT_DOUBLE_EQ(toWireDate(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
    // Before day zero the integer part -1 gives the day and the fraction's magnitude 0.25 the
    // time, 06:00, instead of flooring to day -2 at 18:00.
    EXPECT_DOUBLE_EQ(toWireDate(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    // Day 45000 after 1899-12-30 is 2023-03-15, and 0.75 of a day is 18:00.
    EXPECT_EQ(fromWireDate(45000.75), QDateTime(QDate(2023, 3, 15), QTime(18, 0)));
}

TEST(WireDate, ValuesThatNameNoDayGiveNoDate)
{
    // NaN, infinities and magnitudes far past any day, such as 2^63, all give an invalid
    // QDateTime.
    for (const double value : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e300, 0x1p63, -0x1p63}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(fromWireDate(value).isValid());
    }
}
