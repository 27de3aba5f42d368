#pragma once

#include "framereader.h"
#include "records.h"
#include "wire.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

// A client that speaks the server's protocol over TCP for tests and load programs: connect,
// log in, send any record and read typed messages, every wait bounded by a time-out.
class TestClient
{
public:
    struct LoginOutcome {
        TCBLoginResult result{};
        QVector<TCBSendBranch> branches;
        QVector<TCBSendEmployee> employees;
    };

    TestClient() = default;
    ~TestClient();
    TestClient(const TestClient &) = delete;
    TestClient &operator=(const TestClient &) = delete;

    // localPort 0: any.
    bool connectTo(quint16 port, const QString &host = QStringLiteral("127.0.0.1"), quint16 localPort = 0);
    void disconnect();
    int descriptor() const { return m_socket; }
    quint16 localPort() const;

    bool sendBytes(const QByteArray &bytes);
    bool send(std::uint8_t code) { return sendBytes(frame(code, nullptr, 0)); }
    // Any code with any record: a test client may send what no program of ours would.
    template <typename R>
    bool send(std::uint8_t code, const R &record)
    {
        static_assert(std::is_trivially_copyable_v<R>);
        return sendBytes(frame(code, &record, sizeof(R)));
    }

    // The next whole message, or none when the time-out passed or the connection ended.
    std::optional<Message> read(int timeoutMs);
    // Reads on until a message with this code arrives; the others are kept in skipped().
    std::optional<Message> waitFor(std::uint8_t code, int timeoutMs);
    template <Command C>
    std::optional<RecordOf<C, Direction::ToClient>> waitForRecord(int timeoutMs)
    {
        const std::optional<Message> message = waitFor(C, timeoutMs);
        return message ? std::optional(toClient::read<C>(*message)) : std::nullopt;
    }
    // Everything that arrives until the line stays quiet for quietMs.
    QVector<Message> drain(int quietMs);
    const QVector<Message> &skipped() const { return m_skipped; }
    void clearSkipped() { m_skipped.clear(); }

    // True once the server has closed the connection (within timeoutMs).
    bool waitForClose(int timeoutMs);
    bool isClosed() const { return m_closed; }

    static TCBLogin loginRecord(const QString &loginName, const QString &password,
                                const QString &state = QStringLiteral("Online"), int language = 20000,
                                int version = Ver);
    // Sends the login and, when accepted, reads the department and user lists to their ends.
    std::optional<LoginOutcome> login(const TCBLogin &login, int timeoutMs = 10000);

    // For load programs that watch many clients: reads what is there without waiting and
    // returns the whole messages it completes.
    QVector<Message> pump();

private:
    std::optional<Message> takeBuffered();
    bool receive(int timeoutMs);

    int m_socket = -1;
    bool m_closed = false;
    FrameReader m_in{Direction::ToClient};
    QVector<Message> m_skipped;
};
