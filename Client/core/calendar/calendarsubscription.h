#pragma once

#include "records.h"

#include <QObject>
#include <QString>

#include <functional>

// What the subscription window shows. The server keeps only a digest of the token, so an
// address can be shown only in the session that made it; otherwise the user regenerates.
class CalendarSubscription : public QObject
{
    Q_OBJECT

public:
    enum class State {
        NotOffered, // the server does not answer skCalendarToken (older or feed off)
        Asking,
        Shown, // address() holds the feed's address
        Hidden, // one exists but was made in another session
        Failed, // not sent: not connected
    };
    // Sends skCalendarToken with the action; false when nothing could be sent.
    using Sender = std::function<bool(int action)>;

    explicit CalendarSubscription(Sender send, QObject *parent = nullptr);

    // The host the client logs in to: the address's host when the server gives out none.
    void setServerHost(const QString &host) { m_host = host; }

    // The window opens: asks the server, or at once shows the address made in this session.
    void open(bool serverOffersFeed);
    // A new address; the old one stops working.
    void regenerate();
    void answer(const TCBCalendarToken &answer);
    // At logout: the next user must not see this user's address.
    void forget();

    State state() const { return m_state; }
    QString address() const { return m_address; }
    // The string-table number of the note under the address.
    int noteText() const;

signals:
    void changed();

private:
    void send(int action);
    void setState(State state);

    Sender m_send;
    QString m_host;
    State m_state = State::NotOffered;
    QString m_address;
};
