#pragma once

#include "servercontext.h"
#include "sessiondispatcher.h"
#include "tcplistener.h"
#include "udpdiscovery.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class CalendarHttpServer;
class ConnectionTest;
class ServerDatabase;
class TFTPServer;
class ServerLog;

// The server's start and stop operations and its running state. Lives on the main thread; a
// window only shows what it reports (state text, caption, counts).
class ServerControl : public QObject
{
    Q_OBJECT

public:
    ServerControl(const TServerConfig &config, int languageBase, ServerLog &log, TickSource ticks = monotonicTicks,
                  QObject *parent = nullptr);
    ~ServerControl() override;

    // Database, organisation, TCP and UDP listeners, file store, presence timer.
    void start();
    // byOperator: also switches the connection test off.
    void stop(bool byOperator);

    bool isRunning() const { return m_running; }
    QString stateText() const { return m_stateText; }
    QString caption() const { return m_caption; }
    // The port, or text 316 when none is set.
    QString portText() const;
    QString engineLabel() const;
    QString databaseLabel() const;

    ServerContext &context() { return m_context; }
    SessionDispatcher &dispatcher() { return m_dispatcher; }
    ServerDatabase &database() { return *m_database; }
    ConnectionTest &connectionTest() { return *m_connectionTest; }
    // Loads the organisation again; users who are online stay online.
    DbResult reloadOrganisation();
    // The presence timer's tick.
    void checkPresence();

signals:
    void stateChanged();
    void countsChanged(int departments, int users, int online);

private:
    QString text(int n) const;
    void setState(const QString &stateText, const QString &logLine);
    void enterRunning();
    void enterStopped();
    bool startListeners(QString *error);
    void startFileStore();
    void stopFileStore();
    void startCalendar();
    void stopCalendar();
    void databaseLost(const QString &error);
    void writesChanged(bool failing, const QString &line);

    ServerLog &m_log;
    std::unique_ptr<ServerDatabase> m_database;
    ServerContext m_context;
    SessionDispatcher m_dispatcher;
    TcpListener m_listener;
    UdpDiscovery m_discovery;
    std::unique_ptr<TFTPServer> m_fileStore;
    std::unique_ptr<CalendarHttpServer> m_calendar;
    std::unique_ptr<ConnectionTest> m_connectionTest;
    QTimer m_presenceTimer;
    bool m_running = false;
    QString m_stateText;
    QString m_caption;
};
