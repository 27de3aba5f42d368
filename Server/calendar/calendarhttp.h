#pragma once

#include "calendarfeed.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

struct MHD_Connection;
struct MHD_Daemon;
class FailureDelay;

// The feed's HTTP listener: GET (and HEAD) of /calendar/<token>.ics and nothing else. Every
// answer takes at least AnswerMs, so an unknown token costs what a known one costs; an address
// that keeps asking for unknown tokens waits longer each time, and each address has only a few
// connections at once. Connections run on threads of the HTTP library, which stop() ends.
class CalendarHttpServer
{
public:
    using LogSink = std::function<void(const QString &line)>;

    CalendarHttpServer(std::unique_ptr<CalendarFeed> feed, const TServerConfig::CalendarKeys &keys, LogSink log);
    ~CalendarHttpServer();
    CalendarHttpServer(const CalendarHttpServer &) = delete;
    CalendarHttpServer &operator=(const CalendarHttpServer &) = delete;

    // Listens on every address at keys.Port; HTTPS when the certificate and key are set.
    bool start(QString *error);
    void stop();
    bool usesTls() const { return !m_certificate.isEmpty(); }

    static constexpr int kConnectionsPerAddress = 4;

    // One request, on a thread of the HTTP library; the library's result code.
    int respond(MHD_Connection *connection, const char *url, const char *method);

private:
    // Waits until `until` or until the server stops.
    void pause(std::chrono::steady_clock::time_point until);
    bool readPem(const QString &path, QByteArray *pem, QString *error) const;

    std::unique_ptr<CalendarFeed> m_feed;
    const TServerConfig::CalendarKeys m_keys;
    LogSink m_log;
    std::unique_ptr<FailureDelay> m_failures;
    QByteArray m_certificate;
    QByteArray m_key;
    MHD_Daemon *m_daemon = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
};
