/*
 * Covers four things: stepping an unread queue through ReaderQueue, duplicate handling on
 * delivery, choosing a reply recipient by name, and parsing history link addresses. ReaderQueue
 * works on the UnreadMessages passed in. Each next() removes the first waiting message from that
 * queue and reports it together with the count waiting, including itself. Messages added while
 * reading are served in turn. replyRecipient and parseHistoryLink are checked against tables of
 * inputs and expected results.
 */
#include "readerqueue.h"
#include "replies.h"
#include "unreadmessages.h"

#include "../picker/organisation.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace messages;

namespace {

// A minimal record with only an id and a numbered title, zeroed first like the other builders.
TCBMsg message(int id)
{
    TCBMsg m;
    std::memset(&m, 0, sizeof m);
    m.id = id;
    m.Title.set(QStringLiteral("消息%1").arg(id));
    return m;
}

QVector<int> queuedIds(const UnreadMessages &queue)
{
    QVector<int> ids;
    for (const TCBMsg &m : queue.messages())
        ids.append(m.id);
    return ids;
}

TEST(MessageReader, EachStepShowsTheFirstWaitingMessageAndTakesItOff)
{
    UnreadMessages queue;
    for (int id : {11, 12, 13})
        queue.add(message(id));
    ReaderQueue reader(queue);

    // The waiting count includes the message being shown, so three queued messages report 3 on the
    // first step.
    const auto first = reader.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->message.id, 11);
    EXPECT_EQ(first->waiting, 3);
    EXPECT_EQ(queuedIds(queue), (QVector<int>{12, 13}));

    const auto second = reader.next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->message.id, 12);
    EXPECT_EQ(second->waiting, 2);
    EXPECT_EQ(queuedIds(queue), (QVector<int>{13}));
    EXPECT_FALSE(reader.nothingWaits()); // closing now leaves the third queued

    // A message that arrives while the reader is open waits its turn.
    queue.add(message(14));
    EXPECT_EQ(reader.next()->message.id, 13);
    EXPECT_EQ(reader.next()->message.id, 14);
    EXPECT_TRUE(reader.nothingWaits());
    // An empty queue makes next() return an empty result, while shownId keeps the id of the last
    // message shown.
    EXPECT_FALSE(reader.next());
    EXPECT_EQ(reader.shownId(), 14);
}

TEST(MessageReader, AReconnectDuringReadingLosesNothing)
{
    UnreadMessages queue;
    queue.add(message(31));
    queue.add(message(32));
    ReaderQueue reader(queue);
    EXPECT_EQ(reader.next()->message.id, 31);
    // The server delivers the unacknowledged 32 again, and a new 33.
    EXPECT_FALSE(queue.add(message(32)));
    queue.add(message(33));
    EXPECT_EQ(reader.next()->message.id, 32);
    EXPECT_EQ(queuedIds(queue), (QVector<int>{33}));
}

TEST(MessageReader, ReplyGoesToLoginNameThenUniqueDisplayName)
{
    QVector<Employee> staff = testorg::employees();
    // testorg::user takes id, branch, login and display name.
    staff.append(testorg::user(6, 4, "zhang2", "张三")); // a second 张三 makes the display name ambiguous
    staff.append(testorg::user(7, 4, "老板", "另一个")); // a login name equal to someone's display name
    struct Case {
        QString name;
        int id;
    };
    // The table shows the lookup order. An exact login name wins, and surrounding spaces are
    // ignored. Otherwise a display name held by exactly one employee resolves. A display name held
    // by two employees gives 0, as do unknown and empty names. A login equal to another employee's
    // display name resolves to the login's owner (7, not 1).
    const Case cases[] = {
        {"dev1", 2}, {" dev1 ", 2}, {"赵六", 5}, {"张三", 0}, {"老板", 7}, {"nobody", 0}, {"", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(replyRecipient(c.name, staff), c.id) << c.name.toStdString();
}

TEST(HistoryViewer, LinksAreReadWithoutTrustingThem)
{
    struct Case {
        QString address;
        HistoryLink::Kind kind;
        QString first;
        QString second;
    };
    // Both percent-encoded and plain values are accepted, with spaces around them trimmed. userid
    // must follow "reply:" and come before title, or the link is Other. Download values are
    // returned as written, including an empty stored name or path-like text. Any other scheme is
    // Other.
    const Case cases[] = {
        {"reply:userid=%E5%BC%A0%E4%B8%89title=%E5%91%A8%E4%BC%9A", HistoryLink::Reply, "张三", "周会"},
        {"reply:userid= 系统 title=计划", HistoryLink::Reply, "系统", "计划"},
        {"userid=dev1title=x", HistoryLink::Other, "", ""}, // key at the very start
        {"reply:title=xuserid=dev1", HistoryLink::Other, "", ""},
        {"download:lid=20261213093000123mfid=a.doc", HistoryLink::Download, "20261213093000123m", "a.doc"},
        {"download:lid=fid=a.doc", HistoryLink::Download, "", "a.doc"},
        {"download:lid=../../etc/passwdfid=../x", HistoryLink::Download, "../../etc/passwd", "../x"},
        {"file:///etc/passwd", HistoryLink::Other, "", ""},
        {"http://127.0.0.1/", HistoryLink::Other, "", ""},
    };
    for (const Case &c : cases) {
        const HistoryLink link = parseHistoryLink(c.address);
        EXPECT_EQ(link.kind, c.kind) << c.address.toStdString();
        if (c.kind == HistoryLink::Reply) {
            EXPECT_EQ(link.name, c.first);
            EXPECT_EQ(link.title, c.second);
        } else if (c.kind == HistoryLink::Download) {
            EXPECT_EQ(link.storedName, c.first);
            EXPECT_EQ(link.fileName, c.second);
        }
    }
}

} // namespace
