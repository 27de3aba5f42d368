/*
 * Drives the calendar-feed subscription window as a small state machine. open and regenerate send
 * an Ask or Make action through the injected sender, which moves the state to Asking, or to Failed
 * when nothing went out. answer then moves to Shown, Hidden or NotOffered according to the
 * server's result, and a None result sends a Make straight away. The address is kept from a Made
 * answer until forget or a refusal, and every state change emits changed.
 */
#include "calendarsubscription.h"

#include "feedaddress.h"

namespace {

// skCalendarToken actions and results.
enum Action { Ask = 0, Make = 1 };
enum Result { None = 0, Exists = 1, Made = 2, Off = 3 };

constexpr int kTextHowTo = 593;
constexpr int kTextShownOnce = 594;
constexpr int kTextNotOffered = 595;
constexpr int kTextAsking = 596;
constexpr int kTextNotConnected = 158;

} // namespace

CalendarSubscription::CalendarSubscription(Sender send, QObject *parent)
    : QObject(parent)
    , m_send(std::move(send))
{
}

void CalendarSubscription::forget()
{
    m_address.clear();
    setState(State::NotOffered);
}

void CalendarSubscription::open(bool serverOffersFeed)
{
    if (!serverOffersFeed)
        setState(State::NotOffered);
    else if (!m_address.isEmpty())
        setState(State::Shown);
    else
        send(Ask);
}

void CalendarSubscription::regenerate()
{
    send(Make);
}

void CalendarSubscription::send(int action)
{
    setState(m_send(action) ? State::Asking : State::Failed);
}

void CalendarSubscription::answer(const TCBCalendarToken &answer)
{
    switch (answer.Result) {
    case None:
        // Opening the window is asking for an address: the first one is made at once.
        send(Make);
        break;
    case Exists:
        // Exists with no address kept here means the address was made in another session, so it
        // cannot be shown.
        setState(m_address.isEmpty() ? State::Hidden : State::Shown);
        break;
    case Made:
        m_address = ical::feedAddress(answer.Url.text(), m_host, answer.Port, answer.Tls != 0, answer.Token.text());
        setState(State::Shown);
        break;
    default:
        m_address.clear();
        setState(State::NotOffered);
    }
}

int CalendarSubscription::noteText() const
{
    switch (m_state) {
    case State::NotOffered: return kTextNotOffered;
    case State::Asking: return kTextAsking;
    case State::Shown: return kTextHowTo;
    case State::Hidden: return kTextShownOnce;
    case State::Failed: return kTextNotConnected;
    }
    // Reached only if m_state holds a value outside the enum.
    return kTextHowTo;
}

void CalendarSubscription::setState(State state)
{
    m_state = state;
    emit changed();
}
