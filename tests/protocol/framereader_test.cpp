/*
 * Drives FrameReader, the incremental parser that turns appended bytes into messages made of one
 * code byte followed by the record size the command table gives for that code and direction. The
 * tests feed frames split at every byte, several frames in one piece or byte by byte, and a code
 * unknown in the reader's direction, checking the NeedMore, Message and UnknownCode results
 * together with the missing and buffered counts.
 */
#include "commandtable.h"
#include "framereader.h"
#include "wire.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

// A frame of the code with a record whose every byte tells its position, so a record cut or
// joined at the wrong place shows.
QByteArray patternFrame(std::uint8_t code, int size)
{
    // Byte i holds i * 7 + code, truncated to a byte: for code 5 the record starts 5, 12, 19, so a
    // shifted or cut record shows as a mismatch.
    QByteArray record(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        record[i] = char(i * 7 + code);
    return frame(code, record.constData(), size);
}

struct Way {
    Direction direction;
    const char *name;
};

constexpr Way kWays[] = {{Direction::ToServer, "to the server"}, {Direction::ToClient, "to the client"}};

} // namespace

TEST(FrameReader, EveryCodesRecordIsWholeAtEverySplitPoint)
{
    for (const Way &way : kWays) {
        for (const CommandInfo &command : kCommands) {
            // Codes that do not travel in this direction have size -1 and are skipped.
            const int size = recordSize(command.code, way.direction);
            if (size < 0)
                continue;
            SCOPED_TRACE(testing::Message() << command.name << " " << way.name);
            const QByteArray bytes = patternFrame(command.code, size);
            // split runs from 0 to the whole frame, so the first append may be empty and the last
            // one already holds everything.
            for (qsizetype split = 0; split <= bytes.size(); ++split) {
                FrameReader reader(way.direction);
                Message message;
                reader.append(bytes.first(split));
                if (split < bytes.size()) {
                    ASSERT_EQ(reader.next(message), FrameReader::Result::NeedMore) << split;
                    // Before the code byte arrives, only that one byte is known to be missing.
                    EXPECT_EQ(reader.missing(), split == 0 ? 1 : bytes.size() - split) << split;
                    reader.append(bytes.sliced(split));
                }
                // With the frame complete, one message comes out with the record after its code
                // byte, and the reader is then left empty.
                ASSERT_EQ(reader.next(message), FrameReader::Result::Message) << split;
                EXPECT_EQ(message.code, command.code);
                EXPECT_EQ(message.record, bytes.sliced(1)) << split;
                EXPECT_EQ(reader.next(message), FrameReader::Result::NeedMore);
                EXPECT_EQ(reader.buffered(), 0);
            }
        }
    }
}

TEST(FrameReader, MessagesThatArriveTogetherComeOutOneByOne)
{
    const QByteArray plan = patternFrame(skPlanInfo, recordSize(skPlanInfo, Direction::ToServer));
    const QByteArray files = toServer::frame<skFileList>();
    const QByteArray stream = plan + files + plan;
    // Byte by byte and all at once give the same three messages.
    for (const qsizetype step : {qsizetype(1), stream.size()}) {
        SCOPED_TRACE(step);
        FrameReader reader(Direction::ToServer);
        QList<Message> messages;
        // qMin shortens the last slice to the end of the stream; the inner loop drains every
        // message that slice completes.
        for (qsizetype at = 0; at < stream.size(); at += step) {
            reader.append(stream.sliced(at, qMin(step, stream.size() - at)));
            Message message;
            while (reader.next(message) == FrameReader::Result::Message)
                messages.append(message);
        }
        ASSERT_EQ(messages.size(), 3);
        EXPECT_EQ(messages[0].code, skPlanInfo);
        EXPECT_EQ(messages[0].record, plan.sliced(1));
        EXPECT_EQ(messages[1].code, skFileList);
        EXPECT_TRUE(messages[1].record.isEmpty());
        EXPECT_EQ(messages[2].record, plan.sliced(1));
    }
}

TEST(FrameReader, UnknownCodeStopsTheStream)
{
    // skLoginResult never travels to the server; 99 is no code at all.
    for (const std::uint8_t code : {std::uint8_t(skLoginResult), std::uint8_t(99)}) {
        FrameReader reader(Direction::ToServer);
        // After the unknown code the reader keeps returning UnknownCode and reports nothing
        // missing, so the valid frame after it is not delivered.
        reader.append(toServer::frame<skFileList>() + QByteArray(1, char(code)) + toServer::frame<skFileList>());
        Message message;
        ASSERT_EQ(reader.next(message), FrameReader::Result::Message);
        EXPECT_EQ(reader.next(message), FrameReader::Result::UnknownCode);
        EXPECT_EQ(message.code, code);
        EXPECT_TRUE(message.record.isEmpty());
        EXPECT_EQ(reader.missing(), 0);
        EXPECT_EQ(reader.next(message), FrameReader::Result::UnknownCode);
    }
}

TEST(Commands, NamesComeFromTheTable)
{
    EXPECT_EQ(commandName(skSendPlan), QStringLiteral("skSendPlan"));
    EXPECT_EQ(commandName(skUPdateAllPlan), QStringLiteral("skUPdateAllPlan"));
    // A code absent from the table is named by its number.
    EXPECT_EQ(commandName(99), QStringLiteral("code 99"));
}
