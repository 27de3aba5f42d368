#include "wire.h"

#include <gtest/gtest.h>

namespace {

template <typename W, Command C, typename R>
concept Frames = requires(const R &record) { W::template frame<C>(record); };

template <typename W, Command C>
concept Reads = requires(const Message &message) { W::template read<C>(message); };

// The right record compiles; a record of the other direction, of another code, or for a code that
// never travels that way does not.
static_assert(Frames<toClient, skSendPlan, TCBPlan>);
static_assert(!Frames<toClient, skSendPlan, TCBPlanAll>);
static_assert(Frames<toServer, skSendPlan, TCBPlanAll>);
static_assert(!Frames<toServer, skLogin, TCBLoginResult>);
static_assert(!Frames<toClient, skLogin, TCBLogin>);
static_assert(!Frames<toClient, skMsg, TCBFile>);
static_assert(Reads<toServer, skDelMsg>);
static_assert(!Reads<toClient, skDelMsg>);
static_assert(!Reads<toServer, skFileList>);
static_assert(std::is_same_v<decltype(toClient::read<skPlanInfo>(Message{})), TCBPlanAll>);

// A message's record is read only through the list: there is no way to read it as any type.
template <typename R>
concept ReadsAnyRecord = requires(const Message &message) { message.template as<R>(); };
static_assert(!ReadsAnyRecord<TCBPlan>);

} // namespace

TEST(Wire, FramesTheListedRecordAfterItsCode)
{
    TCBDelMsg request{};
    request.id = 7;
    const QByteArray bytes = toServer::frame<skDelMsg>(request);
    ASSERT_EQ(bytes.size(), 1 + recordSize(skDelMsg, Direction::ToServer));
    EXPECT_EQ(std::uint8_t(bytes[0]), skDelMsg);
    Message message{skDelMsg, bytes.mid(1)};
    EXPECT_EQ(toServer::read<skDelMsg>(message).id, 7);
    EXPECT_EQ(toServer::frame<skFileList>(), QByteArray(1, char(skFileList)));
}
