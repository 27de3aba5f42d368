#pragma once

#include <QByteArray>

#include <memory>

class TClientConnection;

// Sends the items of a list answer to one connection with the configured pause after each.
// Without a pause the items go out together in as few writes as possible.
class TListSender
{
public:
    TListSender(std::shared_ptr<TClientConnection> connection, int pauseMs);
    ~TListSender();

    // One whole framed message; false once the connection is gone.
    bool add(const QByteArray &message);
    bool finish();

private:
    const std::shared_ptr<TClientConnection> m_connection;
    const int m_pauseMs;
    QByteArray m_batch;
};

void pauseFor(int ms);
