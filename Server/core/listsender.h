#pragma once

#include <QByteArray>

#include <memory>

class ClientConnection;

// Sends the items of a list answer to one connection with the configured pause after each.
// Without a pause the items go out together in as few writes as possible.
class ListSender
{
public:
    ListSender(std::shared_ptr<ClientConnection> connection, int pauseMs);
    ~ListSender();

    // One whole framed message; false once the connection is gone.
    bool add(const QByteArray &message);
    bool finish();

private:
    const std::shared_ptr<ClientConnection> m_connection;
    const int m_pauseMs;
    QByteArray m_batch;
};

void pauseFor(int ms);
