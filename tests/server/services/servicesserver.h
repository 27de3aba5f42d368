#pragma once

#include "qtprinters.h"

#include "testserver.h"

#include <QDate>
#include <QVector>

#include <gtest/gtest.h>

#include <memory>

// A running server on loopback over a fresh database with an organisation made for the
// services: departments 1 (Head) > 5, 12, 3, 30, and 2 below 12.
class ServicesServer
{
public:
    struct User {
        int id;
        int department;
        QString code;
        QString name;
        int levelId;
        int sendId;
    };
    // boss (1, Head, level 2, may message everybody), ann (5), ben (12), cat (2, no message
    // rights), dan (3, level 1), eve (30), and li (5) who shares boss's display name.
    static const QVector<User> &users();
    static const User &user(const QString &code);

    // Null, with the reason, when the engine is not available.
    static std::unique_ptr<ServicesServer> create(TestEngine engine, int listPauseMs, QString *skipReason);

    ServerContext &context() { return m_server->context(); }

    // Logged in showing the given month (the current one by default); returns after the
    // user's own state broadcast, before the services' login steps are read.
    // answer, when given, gets the login answer.
    std::unique_ptr<TestClient> login(const QString &code, int language = 10000, QDate month = QDate::currentDate(),
                                      TCBLoginResult *answer = nullptr);
    quint16 ftpPort() { return quint16(m_server->config().FtpPort); }
    QString filesFolder() const;

    DbResult runSql(const DbOperation &operation) { return m_server->runSql(operation); }
    int countRows(const QString &statement, const QVariantList &values = {});
    QString logText() const;

private:
    ServicesServer() = default;
    bool seed();

    std::unique_ptr<TestServer> m_server;
};

// readToPlanBarrier, failing the test when the barrier's answer does not come.
QVector<Message> collect(TestClient &client, int timeoutMs = 10000);
// Sends code and record, then collects.
template <typename R>
QVector<Message> exchange(TestClient &client, std::uint8_t code, const R &record)
{
    client.send(code, record);
    return collect(client);
}

QVector<Message> withCode(const QVector<Message> &messages, std::uint8_t code);

template <Command C>
QVector<RecordOf<C, Direction::ToClient>> recordsWithCode(const QVector<Message> &messages)
{
    QVector<RecordOf<C, Direction::ToClient>> records;
    for (const Message &message : withCode(messages, C))
        records.append(toClient::read<C>(message));
    return records;
}
