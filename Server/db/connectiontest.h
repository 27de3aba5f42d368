#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class ServerDatabase;

// The timer that watches the database while the server runs and brings the server back
// when the database returns. The server core supplies what a tick needs to know and do.
class ConnectionTest : public QObject
{
    Q_OBJECT

public:
    struct Hooks {
        std::function<bool()> isRunning; // the running flag
        std::function<bool()> isListening; // the TCP listener is active
        std::function<void()> start; // the start operation
        std::function<void()> stop; // the stop operation, not asked by the operator
        std::function<void()> logLost; // writes "could not reach the database" to the log
    };

    ConnectionTest(ServerDatabase &database, Hooks hooks, QObject *parent = nullptr);

    // Minutes between ticks (Interval of [AutoConnect]); a running timer keeps running.
    void setIntervalMinutes(int minutes);
    int intervalMs() const { return m_timer.interval(); }

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_timer.isActive(); }

    // One tick; every error is swallowed and the timer keeps running.
    void tick();

private:
    ServerDatabase &m_database;
    Hooks m_hooks;
    QTimer m_timer;
};
