/*
 * Serves the calendar feed over HTTP or HTTPS with libmicrohttpd. start launches the daemon with a
 * thread per connection, and onRequest passes each request to respond. respond accepts only GET
 * and HEAD and matches the token path. It then asks CalendarFeed for the answer and, through
 * pause, holds it back for at least AnswerMs or the address's FailureDelay wait. stop sets
 * m_stopping under m_mutex and wakes every pause before it ends the daemon, so waiting connections
 * finish at once. Conditional requests get 304 from the ETag or Last-Modified.
 */
#include "calendarhttp.h"

#include "failuredelay.h"
#include "steadyclock.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <microhttpd.h>

#include <netdb.h>
#include <sys/socket.h>

namespace {

// At most 256 connections in total, and a connection idle for 15 seconds is closed.
constexpr unsigned kConnectionLimit = 256;
constexpr unsigned kConnectionTimeoutSeconds = 15;

const QRegularExpression &feedPath()
{
    // The token must be exactly 32 lowercase hex digits. Uppercase digits or any other path give
    // no match and are treated as an unknown token.
    static const QRegularExpression path(QStringLiteral("^/calendar/([0-9a-f]{32})\\.ics$"));
    return path;
}

const QString kHttpDateFormat = QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'");

QByteArray httpDate(const QDateTime &when)
{
    // The C locale gives English day and month names, as HTTP dates need, whatever the system
    // locale is.
    return QLocale::c().toString(when.toUTC(), kHttpDateFormat).toLatin1();
}

QByteArray peerAddress(MHD_Connection *connection)
{
    const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr)
        return {};
    char host[NI_MAXHOST] = {};
    // getnameinfo needs the size of the actual address structure, which is chosen from its family.
    const socklen_t length =
        info->client_addr->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : socklen_t(sizeof(sockaddr_in));
    // NI_NUMERICHOST gives the numeric address without a name lookup. On failure the address is
    // empty.
    if (getnameinfo(info->client_addr, length, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
        return {};
    return QByteArray(host);
}

// Whether the client's copy (If-None-Match, else If-Modified-Since) is still the current one.
bool clientIsCurrent(MHD_Connection *connection, const CalendarFeed::Answer &answer)
{
    // When If-None-Match is present it alone decides, and If-Modified-Since is ignored even if it
    // would match.
    if (const char *tags = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_IF_NONE_MATCH)) {
        // A weak comparison: "W/" prefixes do not count.
        const QByteArray own = QByteArray(answer.etag).replace("W/", "");
        for (QByteArray tag : QByteArray(tags).split(',')) {
            tag = tag.trimmed().replace("W/", "");
            // Example: own W/"ab" while the client sends "x", W/"ab". The second tag becomes "ab"
            // after stripping and matches. "*" matches any current feed.
            if (tag == own || tag == "*")
                return true;
        }
        return false;
    }
    if (const char *since = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_IF_MODIFIED_SINCE)) {
        // HTTP dates are in GMT, so the parsed time is marked UTC. A date the format does not
        // match is invalid and counts as not current.
        QDateTime when = QLocale::c().toDateTime(QString::fromLatin1(since).trimmed(), kHttpDateFormat);
        when.setTimeZone(QTimeZone::utc());
        // Compared in whole seconds, the precision of the header, so a modified time with
        // milliseconds still matches its own Last-Modified.
        return when.isValid() && answer.modified.toSecsSinceEpoch() <= when.toSecsSinceEpoch();
    }
    return false;
}

MHD_Result queue(MHD_Connection *connection, unsigned status, const QByteArray &body,
                 const std::vector<std::pair<const char *, QByteArray>> &headers)
{
    MHD_Response *response =
        MHD_create_response_from_buffer(size_t(body.size()), const_cast<char *>(body.constData()), MHD_RESPMEM_MUST_COPY);
    if (!response)
        return MHD_NO;
    for (const auto &[name, value] : headers)
        MHD_add_response_header(response, name, value.constData());
    const MHD_Result result = MHD_queue_response(connection, status, response);
    // The library keeps a queued response until it is sent; destroying it here only drops this
    // function's reference.
    MHD_destroy_response(response);
    return result;
}

MHD_Result onRequest(void *server, MHD_Connection *connection, const char *url, const char *method, const char *,
                     const char *, size_t *, void **)
{
    // The first argument is the CalendarHttpServer that start passes to MHD_start_daemon.
    return MHD_Result(static_cast<CalendarHttpServer *>(server)->respond(connection, url, method));
}

} // namespace

CalendarHttpServer::CalendarHttpServer(std::unique_ptr<CalendarFeed> feed, const TServerConfig::CalendarKeys &keys,
                                       LogSink log)
    : m_feed(std::move(feed))
    , m_keys(keys)
    , m_log(std::move(log))
    , m_failures(std::make_unique<FailureDelay>(FailureDelay::Policy{}))
{
}

CalendarHttpServer::~CalendarHttpServer()
{
    // Ending the daemon here means no connection thread still uses the members while they are
    // destroyed.
    stop();
}

bool CalendarHttpServer::readPem(const QString &path, QByteArray *pem, QString *error) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    *pem = file.readAll();
    return true;
}

bool CalendarHttpServer::start(QString *error)
{
    // start may be called again; a running daemon is stopped first.
    stop();
    // Setting either file asks for TLS, and then both files must be readable.
    const bool tls = !m_keys.CertFile.isEmpty() || !m_keys.KeyFile.isEmpty();
    if (tls && (!readPem(m_keys.CertFile, &m_certificate, error) || !readPem(m_keys.KeyFile, &m_key, error)))
        return false;
    {
        std::lock_guard lock(m_mutex);
        // Reset before the daemon starts, so that after an earlier stop the new daemon's pauses
        // are not ended at once.
        m_stopping = false;
    }
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_THREAD_PER_CONNECTION;
    if (tls)
        flags |= MHD_USE_TLS;
    // The library keeps pointers to the PEM texts; they live as long as this object.
    const auto startWith = [&](unsigned extra) {
        return MHD_start_daemon(flags | extra, quint16(m_keys.Port), nullptr, nullptr, &onRequest, this,
                                MHD_OPTION_CONNECTION_LIMIT, kConnectionLimit, MHD_OPTION_PER_IP_CONNECTION_LIMIT,
                                unsigned(kConnectionsPerAddress), MHD_OPTION_CONNECTION_TIMEOUT,
                                kConnectionTimeoutSeconds, MHD_OPTION_HTTPS_MEM_CERT,
                                tls ? m_certificate.constData() : nullptr, MHD_OPTION_HTTPS_MEM_KEY,
                                tls ? m_key.constData() : nullptr, MHD_OPTION_END);
    };
    // Both IPv6 and IPv4 where the machine has IPv6, else IPv4 alone.
    m_daemon = startWith(MHD_USE_DUAL_STACK);
    // If the dual-stack start fails, the daemon is started again without it.
    if (!m_daemon)
        m_daemon = startWith(0);
    if (!m_daemon) {
        *error = QStringLiteral("cannot listen on port %1").arg(m_keys.Port);
        return false;
    }
    m_log(QStringLiteral("Calendar feed listening on port %1 (%2)").arg(m_keys.Port).arg(tls ? "HTTPS" : "HTTP"));
    return true;
}

void CalendarHttpServer::stop()
{
    if (!m_daemon)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // Waking the pauses before MHD_stop_daemon lets delayed requests answer at once. The library
    // waits for its connection threads, and a pause that kept waiting would hold the stop up.
    m_wake.notify_all();
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
    m_log(QStringLiteral("Calendar feed stopped"));
}

void CalendarHttpServer::pause(std::chrono::steady_clock::time_point until)
{
    std::unique_lock lock(m_mutex);
    // Returns at `until`, or earlier once m_stopping is true.
    m_wake.wait_until(lock, until, [this] { return m_stopping; });
}

int CalendarHttpServer::respond(MHD_Connection *connection, const char *url, const char *method)
{
    const auto started = std::chrono::steady_clock::now();
    const QByteArray address = peerAddress(connection);
    const QByteArray verb(method);
    std::vector<std::pair<const char *, QByteArray>> headers = {{MHD_HTTP_HEADER_CACHE_CONTROL, "private, no-cache"},
                                                                {"X-Content-Type-Options", "nosniff"}};
    // Other methods get 405 at once, without the answer delay.
    if (verb != MHD_HTTP_METHOD_GET && verb != MHD_HTTP_METHOD_HEAD) {
        headers.push_back({MHD_HTTP_HEADER_ALLOW, "GET, HEAD"});
        return queue(connection, MHD_HTTP_METHOD_NOT_ALLOWED, {}, headers);
    }

    // The longer of the fixed answer time and the address's failure wait.
    const int waitMs = std::max(m_keys.AnswerMs, m_failures->delayMs(address, steadyMs()));
    const QRegularExpressionMatch match = feedPath().match(QString::fromUtf8(url));
    CalendarFeed::Answer answer;
    if (match.hasMatch())
        answer = m_feed->answer(match.captured(1), QDateTime::currentDateTime());
    else
        answer.kind = CalendarFeed::Answer::Kind::Unknown;
    // A malformed path counts as a failure for this address, just as an unknown token does.
    if (answer.kind == CalendarFeed::Answer::Kind::Unknown)
        m_failures->noteFailure(address, steadyMs());
    // Known and unknown tokens answer after the same time.
    pause(started + std::chrono::milliseconds(waitMs));

    switch (answer.kind) {
    case CalendarFeed::Answer::Kind::Unknown: return queue(connection, MHD_HTTP_NOT_FOUND, {}, headers);
    case CalendarFeed::Answer::Kind::Failed:
        // A database failure asks the client to retry after 60 seconds.
        headers.push_back({MHD_HTTP_HEADER_RETRY_AFTER, "60"});
        return queue(connection, MHD_HTTP_SERVICE_UNAVAILABLE, {}, headers);
    case CalendarFeed::Answer::Kind::Found: break;
    }
    // ETag and Last-Modified are also sent with a 304.
    headers.push_back({MHD_HTTP_HEADER_ETAG, answer.etag});
    headers.push_back({MHD_HTTP_HEADER_LAST_MODIFIED, httpDate(answer.modified)});
    if (clientIsCurrent(connection, answer))
        return queue(connection, MHD_HTTP_NOT_MODIFIED, {}, headers);
    headers.push_back({MHD_HTTP_HEADER_CONTENT_TYPE, "text/calendar; charset=utf-8"});
    // The library leaves the body out of an answer to HEAD.
    return queue(connection, MHD_HTTP_OK, answer.body, headers);
}
