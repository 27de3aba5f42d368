#pragma once

#include "polledsocket.h"

#include <QMutex>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QThread;
class TClientConnection;

// The server's TCP port: one thread accepts, and every accepted connection gets a thread of its
// own that runs the session for as long as the connection lives. The listener owns all these
// threads; stop() closes every connection and waits for every thread.
class TTcpListener
{
public:
    using Session = std::function<void(const std::shared_ptr<TClientConnection> &)>;

    explicit TTcpListener(Session session);
    ~TTcpListener();
    TTcpListener(const TTcpListener &) = delete;
    TTcpListener &operator=(const TTcpListener &) = delete;

    bool listen(quint16 port, QString *error);
    void stop();
    bool isListening() const { return m_socket.isOpen(); }
    int connectionCount() const;

private:
    struct Worker {
        std::shared_ptr<TClientConnection> connection;
        std::unique_ptr<QThread> thread;
    };

    void accept(int listeningSocket);
    void startSession(int socket);
    void reapFinished();

    const Session m_session;
    mutable QMutex m_lock;
    quint64 m_nextId = 0;
    std::map<quint64, Worker> m_workers;
    std::vector<quint64> m_finished;
    // Last, so that its thread is gone before the members it calls into.
    TPolledSocket m_socket;
};
