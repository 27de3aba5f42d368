#include "coreclient.h"
#include "orgserver.h"
#include "sendmessage.h"
#include "sendqueue.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int kHead = 1;
constexpr int kWorks = 12;

struct AudienceCase {
    const char *name;
    int typeId;
    QVector<int> ids;
    QStringList reached; // login names, the sender ann never among them
};

// ann writes a message as the message window does and sends it through the real session.
bool sendAsWindow(CoreClient &sender, messages::MessageDraft draft)
{
    const QVector<TCBMsg> records =
        messages::messageRecords(draft, sender->Me()->Name.text(), QDateTime::currentDateTime());
    messages::SendQueue queue([&](int index) { return sender->sendMsg(records.at(index)); });
    QSignalSpy finished(&queue, &messages::SendQueue::finished);
    queue.start(int(records.size()), messages::pauseAfter(draft));
    return processEventsUntil([&] { return !finished.isEmpty(); });
}

void PrintTo(const AudienceCase &value, std::ostream *out)
{
    *out << value.name;
}

class SendMsgAudiences : public testing::TestWithParam<AudienceCase>
{
protected:
    void SetUp() override
    {
        QString why;
        server = OrgServer::start(&why);
        ASSERT_TRUE(server) << why.toStdString();
        ann.useServer(server->port(), QStringLiteral("ann"), OrgServer::password(QStringLiteral("ann")));
        ASSERT_TRUE(ann.loginAndWait());
    }

    int storedFor(const QString &code)
    {
        return server->countRows(QStringLiteral("SELECT COUNT(*) FROM TMsg WHERE toObj = ?"), {OrgServer::id(code)});
    }

    std::unique_ptr<OrgServer> server;
    CoreClient ann;
};

const AudienceCase kCases[] = {
    {"OnePerson", messages::Persons, {3}, {"ben"}},
    {"TwoPersons", messages::Persons, {1, 3}, {"boss", "ben"}},
    {"Department", messages::Departments, {kWorks}, {"ben"}},
    {"DepartmentWithoutItsSubdepartments", messages::Departments, {kHead}, {"boss"}},
    {"Everybody", messages::Everybody, {}, {"boss", "ben"}},
};

INSTANTIATE_TEST_SUITE_P(Audiences, SendMsgAudiences, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<AudienceCase> &info) { return std::string(info.param.name); });

// boss and ben are offline when ann sends: the server stores one TMsg row per reached user, and
// each of them gets it at the next login, which empties its rows.
TEST_P(SendMsgAudiences, ReachesExactlyItsUsersAtTheirNextLogin)
{
    const AudienceCase &c = GetParam();
    messages::MessageDraft draft;
    draft.typeId = c.typeId;
    draft.roomInfo = c.ids;
    draft.title = QStringLiteral("周会 <3> & \"x\"");
    draft.content = QStringLiteral("会议室 A");
    ASSERT_TRUE(sendAsWindow(ann, draft));

    const QStringList everyone{QStringLiteral("boss"), QStringLiteral("ann"), QStringLiteral("ben")};
    ASSERT_TRUE(processEventsUntil([&] {
        return std::all_of(c.reached.begin(), c.reached.end(),
                           [&](const QString &code) { return storedFor(code) == 1; });
    }));
    for (const QString &code : everyone)
        EXPECT_EQ(storedFor(code), c.reached.contains(code) ? 1 : 0) << code.toStdString();
    EXPECT_TRUE(ann.received.isEmpty());

    for (const QString &code : {QStringLiteral("boss"), QStringLiteral("ben")}) {
        CoreClient user;
        user.useServer(server->port(), code, OrgServer::password(code));
        ASSERT_TRUE(user.loginAndWait()) << code.toStdString();
        if (!c.reached.contains(code)) {
            // Stored messages are the only ones delivered at login, and there are none.
            EXPECT_TRUE(user.received.isEmpty()) << code.toStdString();
            continue;
        }
        ASSERT_TRUE(processEventsUntil([&] { return !user.received.isEmpty() && storedFor(code) == 0; }))
            << code.toStdString();
        ASSERT_EQ(user.received.size(), 1);
        EXPECT_EQ(user.received.first().Title.text(), draft.title);
        EXPECT_EQ(user.received.first().Content.text(), draft.content);
        EXPECT_EQ(user.received.first().FromObj.text(), u"Ann");
    }
}

// A message to an online person arrives at once; a content of exactly 255 GBK bytes of
// Chinese arrives whole.
TEST(SendMsgOnline, APersonOnlineGetsItAtOnceAndWhole)
{
    QString why;
    auto server = OrgServer::start(&why);
    ASSERT_TRUE(server) << why.toStdString();
    CoreClient ann, ben;
    ann.useServer(server->port(), QStringLiteral("ann"), OrgServer::password(QStringLiteral("ann")));
    ben.useServer(server->port(), QStringLiteral("ben"), OrgServer::password(QStringLiteral("ben")));
    ASSERT_TRUE(ann.loginAndWait());
    ASSERT_TRUE(ben.loginAndWait());

    messages::MessageDraft draft;
    draft.roomInfo = {OrgServer::id(QStringLiteral("ben"))};
    draft.title = QStringLiteral("通知");
    draft.content = messages::fitBytes(QStringLiteral("a") + QString(200, QChar(0x6d88)), messages::kContentBytes);
    ASSERT_EQ(draft.content.size(), 128); // "a" and 127 two-byte characters: 255 bytes
    ASSERT_TRUE(sendAsWindow(ann, draft));
    ASSERT_TRUE(processEventsUntil([&] { return !ben.received.isEmpty(); }));
    EXPECT_EQ(ben.received.first().Content.text(), draft.content);
}

} // namespace
