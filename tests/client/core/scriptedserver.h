#pragma once

#include <QByteArray>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A TCP listener on 127.0.0.1 that runs a script on each connection it accepts, on a thread of
// its own, for peers no real server plays (a silent server, a refusal with an empty text, a
// SOCKS4A proxy). Every read and wait is bounded; the destructor ends every script.
class ScriptedServer
{
public:
    using Script = std::function<void(int fd, ScriptedServer &server)>;

    explicit ScriptedServer(Script script);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer &) = delete;
    ScriptedServer &operator=(const ScriptedServer &) = delete;

    int port() const { return m_port; }
    bool stopping() const;

    // Helpers for scripts: false when the peer closed, the time passed or the server stops.
    bool readExact(int fd, char *buffer, int n, int timeoutMs = 5000);
    bool writeAll(int fd, const QByteArray &bytes);
    // Reads one NUL-terminated field.
    bool readField(int fd, QByteArray &field);
    // Copies bytes both ways until either side closes.
    void relay(int a, int b);
    // Holds the connection open, reading and dropping whatever comes, until it closes.
    void hold(int fd);

private:
    void acceptLoop();

    Script m_script;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_connections;
    std::vector<int> m_fds;
};

// A SOCKS4A proxy (which dante does not offer): it resolves the name it is given, connects and
// relays.
class Socks4APeer
{
public:
    Socks4APeer();
    int port() const { return m_server.port(); }
    QByteArray lastHostName() const;

private:
    ScriptedServer m_server;
    mutable std::mutex m_mutex;
    QByteArray m_lastHost;
};
