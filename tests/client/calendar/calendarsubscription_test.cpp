/*
 * Tests the calendar subscription model: opening sends requests through a callback, each server
 * answer moves the model to a state, and a subscription address is built from the token, the
 * server host, the port and the TLS flag. The fixture's callback records every action number in
 * `sent` and returns `connected`, so a test can see which requests went out and can make sending
 * fail.
 */
#include "calendarsubscription.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using State = CalendarSubscription::State;

// Builds a calendar-token reply. Token and Url go through their `set` method, the bool `tls` is
// stored as 1 or 0, and the port defaults to 8443.
TCBCalendarToken answer(int result, const QString &token = {}, const QString &url = {}, int port = 8443, bool tls = false)
{
    TCBCalendarToken record{};
    record.Result = result;
    record.Token.set(token);
    record.Url.set(url);
    record.Port = port;
    record.Tls = tls ? 1 : 0;
    return record;
}

class CalendarSubscriptionTest : public ::testing::Test
{
protected:
    // Each requested action is appended to `sent`, and the value of `connected` at that moment is
    // what the model gets back as the send result.
    CalendarSubscription subscription{[this](int action) {
        sent.append(action);
        return connected;
    }};
    QList<int> sent;
    bool connected = true;
};

TEST_F(CalendarSubscriptionTest, OpeningAsksAndMakesTheFirstAddress)
{
    subscription.setServerHost(QStringLiteral("tarnly.lan"));
    subscription.open(true);
    EXPECT_EQ(subscription.state(), State::Asking);
    subscription.answer(answer(0));
    // By the time the answer with result 0 is handled, actions 0 and 1 have both gone out, in that
    // order.
    EXPECT_EQ(sent, (QList<int>{0, 1}));
    subscription.answer(answer(2, QStringLiteral("0123456789abcdef0123456789abcdef")));
    EXPECT_EQ(subscription.state(), State::Shown);
    // With no Url in the reply, the address is http, the host set above, port 8443, then
    // `/calendar/<token>.ics`.
    EXPECT_EQ(subscription.address(), QStringLiteral("http://tarnly.lan:8443/calendar/0123456789abcdef0123456789abcdef.ics"));

    // Shown again at the next opening of this session without asking.
    subscription.open(true);
    // The second opening sends nothing new: `sent` still holds the same two actions.
    EXPECT_EQ(sent.size(), 2);
    EXPECT_EQ(subscription.state(), State::Shown);
    subscription.forget();
    EXPECT_TRUE(subscription.address().isEmpty());
}

TEST_F(CalendarSubscriptionTest, EachAnswerLeadsToItsState)
{
    const struct {
        bool offered;
        bool connected;
        std::optional<TCBCalendarToken> reply;
        State state;
        QString address;
        int note;
    } cases[] = {
        {false, true, std::nullopt, State::NotOffered, {}, 595},
        {true, false, std::nullopt, State::Failed, {}, 158},
        {true, true, answer(1), State::Hidden, {}, 594},
        {true, true, answer(3), State::NotOffered, {}, 595},
        {true, true, answer(2, QStringLiteral("ab"), QStringLiteral("https://cal.example.org/"), 0), State::Shown,
         QStringLiteral("https://cal.example.org/calendar/ab.ics"), 593},
        {true, true, answer(2, QStringLiteral("ab"), {}, 8443, true), State::Shown,
         QStringLiteral("https://host:8443/calendar/ab.ics"), 593},
    };
    for (const auto &c : cases) {
        CalendarSubscription model([&](int) { return c.connected; });
        model.setServerHost(QStringLiteral("host"));
        model.open(c.offered);
        if (c.reply)
            model.answer(*c.reply);
        EXPECT_EQ(model.state(), c.state);
        EXPECT_EQ(model.address(), c.address);
        // `noteText` returns a text number, so it is compared with the row's number, not with a
        // string.
        EXPECT_EQ(model.noteText(), c.note);
    }
}

} // namespace
