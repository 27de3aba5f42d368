#pragma once

#include "polledsocket.h"

#include <QMutex>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QThread;
class ClientConnection;

// The server's TCP port: one thread accepts, and every accepted connection gets a thread of its
// own that serves it for as long as the connection lives. The listener owns all these
// threads; stop() closes every connection and waits for every thread.
class TcpListener
{
public:
    using ConnectionHandler = std::function<void(const std::shared_ptr<ClientConnection> &)>;

    explicit TcpListener(ConnectionHandler serve);
    ~TcpListener();
    TcpListener(const TcpListener &) = delete;
    TcpListener &operator=(const TcpListener &) = delete;

    bool listen(quint16 port, QString *error);
    void stop();
    bool isListening() const { return m_socket.isOpen(); }
    int connectionCount() const;

private:
    struct Worker {
        std::shared_ptr<ClientConnection> connection;
        std::unique_ptr<QThread> thread;
    };

    void accept(int listeningSocket);
    void startConnection(int socket);
    void reapFinished();

    const ConnectionHandler m_serve;
    mutable QMutex m_lock;
    quint64 m_nextId = 0;
    std::map<quint64, Worker> m_workers;
    std::vector<quint64> m_finished;
    // Last, so that its thread is gone before the members it calls into.
    PolledSocket m_socket;
};
