#pragma once

#include "testserver.h"

#include <QDateTime>
#include <QJsonArray>

#include <functional>
#include <memory>

// A running server with its calendar feed on loopback, over a fresh SQLite database with three
// users: boss (1) publishes plans to ann (2); bob (3) has none.
class CalendarServer
{
public:
    struct Plan {
        int id = 0;
        QString to;
        QString title;
        QString content;
        QString feedback;
        QDateTime due;
        int status = 0;
        int priority = 1;
    };

    // Null, with the reason, when the server does not start; configure changes the settings.
    static std::unique_ptr<CalendarServer> create(QString *skipReason,
                                                  const std::function<void(TServerConfig &)> &configure = {});

    std::unique_ptr<TestClient> login(const QString &code);
    // Through the protocol, as the clients' windows do; the id the server gave it.
    int publish(TestClient &publisher, const Plan &plan);
    void progress(TestClient &assignee, const Plan &plan);
    void remove(TestClient &publisher, int id);
    // The skCalendarToken answer to the action.
    TCBCalendarToken token(TestClient &client, int action);

    QString feedUrl(const QString &token, bool tls = false) const;
    QString folder() const { return m_server->folder(); }
    TestServer &server() { return *m_server; }

    // What the feed must hold for these plans, in the form check_calendar.py reads.
    static QJsonArray expected(const QList<Plan> &plans);

private:
    CalendarServer() = default;
    bool seed();
    int planCount();

    std::unique_ptr<TestServer> m_server;
};
