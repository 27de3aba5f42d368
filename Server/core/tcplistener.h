#pragma once

#include "polledsocket.h"

#include <QMutex>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class LogThrottle;
class ClientConnection;

// The server's TCP port: one thread accepts, and every accepted connection gets a thread of its
// own that serves it for as long as the connection lives. The listener owns all these
// threads; stop() closes every connection and waits for every thread.
// A connection costs two descriptors (its socket and its wake event): the threads are plain
// threads without an event loop, and the number of connections is held below what the
// process's descriptor limit allows, so a flood of connections is refused, never a crash.
class TcpListener
{
public:
    using ConnectionHandler = std::function<void(const std::shared_ptr<ClientConnection> &)>;
    using Log = std::function<void(const QString &)>;

    struct Limits {
        int maxConnections = 2000;
        int maxPerAddress = 100;
        std::chrono::milliseconds loginTimeout{30000};
    };

    explicit TcpListener(ConnectionHandler serve);
    ~TcpListener();
    TcpListener(const TcpListener &) = delete;
    TcpListener &operator=(const TcpListener &) = delete;

    // Take effect for the connections accepted after the call.
    void setLimits(const Limits &limits);
    void setLog(Log log);

    bool listen(quint16 port, QString *error);
    void stop();
    bool isListening() const { return m_socket.isOpen(); }
    int connectionCount() const;
    // The cap on connections in all that applies now: the configured one, or less when the
    // descriptor limit allows less.
    int connectionCap() const;

private:
    class Worker;

    void accept(int listeningSocket);
    void startConnection(int socket);
    // Closes a connection that may not be served, with one log line per address now and then.
    void refuse(int socket, const QString &peer, const QString &reason);
    void reapFinished();
    void log(const QString &text) const;

    const ConnectionHandler m_serve;
    mutable QMutex m_lock;
    Limits m_limits;
    Log m_log;
    std::unique_ptr<LogThrottle> m_refusals;
    quint64 m_nextId = 0;
    std::map<quint64, std::unique_ptr<Worker>> m_workers;
    std::vector<quint64> m_finished;
    // Last, so that its thread is gone before the members it calls into.
    PolledSocket m_socket;
};
