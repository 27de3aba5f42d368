/*
 * Unit-tests the pure helpers behind file uploads: building a file record, the send checks and the
 * picker type. A fixed timestamp makes stored names and dates exact.
 */
#include "fileupload.h"

#include "wiredate.h"

#include <gtest/gtest.h>

namespace {

// Fixed time with milliseconds, so the stored name and the wire date can be compared exactly.
const QDateTime kNow(QDate(2010, 9, 15), QTime(9, 30, 5, 123));

files::UploadedFile uploaded()
{
    // A full path, the stored name derived from kNow and a size of 4096.
    return {QStringLiteral("/home/anna/报告.doc"), files::storedFileName(kNow), 4096};
}

TEST(FileListUploadRecord, PersonsCarryUserIdsAndNames)
{
    const TCBFile r = files::buildFileRecord(files::Persons, {7, 9}, QStringLiteral("王芳,李强"), uploaded(),
                                             QStringLiteral("季度"), 3, QStringLiteral("张伟"), kNow);
    EXPECT_EQ(r.ID, 0);
    EXPECT_EQ(r.Roles, 1);
    // User IDs are wrapped in commas; the names are kept as given.
    EXPECT_EQ(r.UserIDs.text(), QStringLiteral(",7,9,"));
    EXPECT_EQ(r.UserNames.text(), QStringLiteral("王芳,李强"));
    EXPECT_TRUE(r.DeptIDs.isEmpty());
    // Only the last part of the source path is kept.
    EXPECT_EQ(r.TrueFileName.text(), QStringLiteral("报告.doc"));
    // The stored name is the timestamp's digits down to milliseconds, followed by p.
    EXPECT_EQ(r.CreateFileName.text(), QStringLiteral("20100915093005123p"));
    EXPECT_EQ(r.FileSize, 4096);
    EXPECT_EQ(r.FromID, 3);
    EXPECT_EQ(r.FromName.text(), QStringLiteral("张伟"));
    EXPECT_EQ(r.Remark.text(), QStringLiteral("季度"));
    // The record's date survives the wire conversion down to the millisecond.
    EXPECT_EQ(fromWireDate(r.TheDate), kNow);
    EXPECT_EQ(r.FileTypeID, 0);
    EXPECT_EQ(r.StateIndex, 0);
}

TEST(FileListUploadRecord, DepartmentsAndEverybody)
{
    const TCBFile d =
        files::buildFileRecord(files::Departments, {2}, QStringLiteral("销售部"), uploaded(), {}, 3, {}, kNow);
    // Roles follows the audience: Persons 1, Departments 2, Everybody 3.
    EXPECT_EQ(d.Roles, 2);
    EXPECT_EQ(d.DeptIDs.text(), QStringLiteral(",2,"));
    EXPECT_EQ(d.DeptNames.text(), QStringLiteral("销售部"));
    EXPECT_TRUE(d.UserIDs.isEmpty());
    const TCBFile all = files::buildFileRecord(files::Everybody, {}, {}, uploaded(), {}, 3, {}, kNow);
    EXPECT_EQ(all.Roles, 3);
    EXPECT_TRUE(all.DeptIDs.isEmpty());
    EXPECT_TRUE(all.UserIDs.isEmpty());
}

TEST(FileListUploadRecord, RemarkIsCutToWholeCharactersWithin255Bytes)
{
    const TCBFile r =
        files::buildFileRecord(files::Everybody, {}, {}, uploaded(), QString(200, QChar(0x4E2D)), 3, {}, kNow);
    // Each character takes two bytes, so 255 bytes hold 127 whole ones (254 bytes); a 128th would
    // need 256.
    EXPECT_EQ(r.Remark.size(), 254);
    EXPECT_EQ(r.Remark.text(), QString(127, QChar(0x4E2D)));
}

TEST(FileListUploadChecks, Table)
{
    struct Case {
        bool transferring;
        int typeId;
        QList<int> ids;
        const char *file;
        int text;
    };
    const Case cases[] = {
        {true, 3, {}, "a", 146}, {false, 1, {}, "a", 171}, {false, 2, {}, "a", 171},
        {false, 3, {}, "a", 0},  {false, 1, {7}, "", 398}, {false, 1, {7}, "a", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(files::checkFileUpload(c.transferring, c.typeId, c.ids, QString::fromLatin1(c.file)), c.text);
    // Audience 3 maps to picker type 0, 2 to 3 and 1 to 1.
    EXPECT_EQ(files::pickerTypeFor(3), 0);
    EXPECT_EQ(files::pickerTypeFor(2), 3);
    EXPECT_EQ(files::pickerTypeFor(1), 1);
}

} // namespace
