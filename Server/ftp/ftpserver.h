#pragma once

#include "ftplimits.h"
#include "logthrottle.h"
#include "uniquefd.h"
#include "wakeevent.h"

#include <QString>

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

class FtpAccess;
struct FtpConnectionConfig;

// The server's built-in FTP file store: one account, one folder, every connection on its own
// thread. start() and stop() are called from one thread (the server's main thread).
class TFTPServer
{
public:
    // Receives refused and abusive connections and errors; called from connection threads, one line
    // at a time.
    using LogSink = std::function<void(const QString &)>;

    TFTPServer();
    ~TFTPServer();
    TFTPServer(const TFTPServer &) = delete;
    TFTPServer &operator=(const TFTPServer &) = delete;

    // Take effect at the next start().
    void setLimits(const FtpLimits &limits) { m_limits = limits; }
    FtpLimits limits() const { return m_limits; }
    void setLogSink(LogSink sink) { m_logSink = std::move(sink); }
    // Lets users in with the credentials of their login sessions, each to what they may see.
    void setAccess(std::shared_ptr<FtpAccess> access) { m_access = std::move(access); }

    // Listens on every local address; port 0 picks a free one (see port()). False, with the
    // system's text in *error, when the port cannot be opened.
    bool start(quint16 port, const QString &rootFolder, const QString &userName, const QString &password,
               QString *error);
    // Closes the listener and every connection and waits for their threads.
    void stop();

    bool isRunning() const { return m_acceptor.joinable(); }
    quint16 port() const { return m_port; }

private:
    struct ConnectionThread;

    void acceptLoop();
    void startConnection(UniqueFd control, const QByteArray &host);
    // Answers `reply` and closes; the log line is limited to a few per address and minute.
    void refuse(UniqueFd control, const QByteArray &reply, const QString &reason);
    int connectionsFrom(const QByteArray &host) const;
    // Joins the threads of ended connections; returns how many still run.
    int reapConnections();
    void log(const QString &text);

    FtpLimits m_limits;
    LogSink m_logSink;
    std::shared_ptr<FtpAccess> m_access;
    std::mutex m_logMutex;
    LogThrottle m_refusalLog{3, 60000};
    std::unique_ptr<FtpConnectionConfig> m_config;
    UniqueFd m_listener;
    // Stays signalled from stop() until every thread has ended, so every wait ends at once.
    WakeEvent m_stop;
    quint16 m_port = 0;
    std::thread m_acceptor;
    // Owned by the acceptor thread while it runs, then by stop().
    std::list<std::unique_ptr<ConnectionThread>> m_connections;
};
