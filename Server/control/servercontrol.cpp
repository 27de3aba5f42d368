/*
 * Starts and stops the server's parts in order and keeps the running state, state text and caption
 * a window shows. The constructor wires the database into the context as a synchronous run and an
 * asynchronous post, hands each accepted TCP connection to the dispatcher, and gives the
 * connection test hooks that read the state and call start() or stop(false). start() loads schema
 * and organisation before any listener opens, then opens the TCP listener and UDP discovery, then
 * the optional file store and calendar feed. Database signals arrive queued, so their slots run on
 * this object's thread.
 */
#include "servercontrol.h"

#include "organisation.h"
#include "presence.h"
#include "serverlog.h"

#include "commandfamilies.h"

#include "calendarhttp.h"
#include "connectiontest.h"
#include "ftpserver.h"
#include "storeaccess.h"
#include "serverdatabase.h"
#include "texts.h"

#include <QDir>
#include <QSysInfo>
#include <QUrl>

namespace {

constexpr int kTextTitle = 249;
constexpr int kTextDatabaseLost = 314;
constexpr int kTextPortNotSet = 316;
constexpr int kTextDatabaseFailed = 317;
constexpr int kTextListening = 318;
constexpr int kTextListeningFrom = 319;
constexpr int kTextFtpPortFailed = 320;
constexpr int kTextFtpFailed = 321;
constexpr int kTextTcpPortFailed = 322;
constexpr int kTextListenFailed = 323;
constexpr int kTextStopped = 324;
constexpr int kTextWritesFailing = 677;

} // namespace

// The listener's callback runs once per accepted connection and passes it straight to the
// dispatcher.
ServerControl::ServerControl(const TServerConfig &config, int languageBase, ServerLog &log, TickSource ticks,
                             QObject *parent)
    : QObject(parent)
    , m_log(log)
    , m_database(std::make_unique<ServerDatabase>(config))
    , m_context(config, languageBase, log, std::move(ticks))
    , m_dispatcher(m_context)
    , m_listener([this](const std::shared_ptr<ClientConnection> &connection) { m_dispatcher.serve(connection); })
    , m_discovery(texts::text(languageBase, 393))
{
    // Database log lines go to the same server log as everything else.
    m_database->setLogSink([&log](const QString &line) { log.write(line); });
    // The first callback runs an operation and returns its result; the second posts it and reports
    // through done, so the context offers both a blocking and a non-blocking database path.
    m_context.setDatabase(
        [this](const DbOperation &operation, DbAccess access) { return m_database->run(operation, access); },
        [this](DbOperation operation, DbAccess access, ServerContext::DatabaseDone done) {
            m_database->post(std::move(operation), access, std::move(done));
        });
    // Queued, so databaseLost and writesChanged run on this object's thread even when the database
    // emits from another thread.
    connect(m_database.get(), &ServerDatabase::stopRequested, this, &ServerControl::databaseLost, Qt::QueuedConnection);
    connect(m_database.get(), &ServerDatabase::writesChanged, this, &ServerControl::writesChanged,
            Qt::QueuedConnection);

    addCommandFamilies(m_dispatcher, m_context);

    // The hooks let the test see whether the server runs and listens, start it, stop it without
    // switching the test off, and log a lost database.
    m_connectionTest = std::make_unique<ConnectionTest>(*m_database,
                                                        ConnectionTest::Hooks{
                                                            [this] { return m_running; },
                                                            [this] { return m_listener.isListening(); },
                                                            [this] { start(); },
                                                            [this] { stop(false); },
                                                            [this] { m_log.write(text(kTextDatabaseLost)); },
                                                        });
    m_connectionTest->setIntervalMinutes(config.Interval);

    // Each timeout calls checkPresence, which also refreshes the counts.
    m_presenceTimer.setInterval(int(Presence::kTimerInterval));
    connect(&m_presenceTimer, &QTimer::timeout, this, &ServerControl::checkPresence);
    m_caption = text(kTextTitle);
}

// The connection test is switched off first so its start hook cannot run while the parts below are
// being stopped.
ServerControl::~ServerControl()
{
    m_connectionTest->setEnabled(false);
    m_discovery.stop();
    m_listener.stop();
    stopFileStore();
    stopCalendar();
}

QString ServerControl::text(int n) const
{
    return texts::text(m_context.languageBase(), n);
}

QString ServerControl::portText() const
{
    const int port = m_context.config().ServerPort;
    // A port of zero or below counts as not set.
    return port > 0 ? QString::number(port) : text(kTextPortNotSet);
}

QString ServerControl::engineLabel() const
{
    return m_database->engineLabel();
}

QString ServerControl::databaseLabel() const
{
    return m_database->databaseLabel();
}

void ServerControl::setState(const QString &stateText, const QString &logLine)
{
    m_stateText = stateText;
    m_log.write(logLine);
}

// Schema preparation comes first; the organisation is loaded only when it succeeded, and either
// failure gives the same state and log line.
void ServerControl::start()
{
    DbResult loaded = m_database->prepareSchema(m_context.languageBase());
    if (loaded)
        loaded = reloadOrganisation();
    if (!loaded) {
        const QString line = text(kTextDatabaseFailed) + QStringLiteral("(-- ") + loaded.error + u')';
        setState(line, line);
        // After a failed load the connection test is switched on, and through its start hook it
        // can run start() again.
        m_connectionTest->setEnabled(true);
        emit stateChanged();
        return;
    }
    m_caption = text(kTextTitle);

    const int port = m_context.config().ServerPort;
    // Without a port nothing listens and nothing is logged; m_running stays as it was.
    if (port <= 0) {
        m_stateText = text(kTextPortNotSet);
    } else if (QString error; startListeners(&error)) {
        setState(text(kTextListening) + QStringLiteral("..."), text(kTextListeningFrom) + QString::number(port) + u')');
        enterRunning();
        m_caption = text(kTextTitle) + u'(' + text(kTextListening) + u')';
        startFileStore();
        startCalendar();
    } else {
        setState(text(kTextTcpPortFailed) + QString::number(port),
                 text(kTextListenFailed) + QStringLiteral("( -- ") + error + u')');
        enterStopped();
        m_caption = text(kTextTitle) + u'(' + text(kTextListenFailed) + u')';
    }
    emit stateChanged();
}

DbResult ServerControl::reloadOrganisation()
{
    // Runs on the main database path; the freshly loaded organisation is installed into the
    // context inside that operation.
    return m_database->runMain([this](DbContext &db) { Organisation::load(db).install(m_context); });
}

bool ServerControl::startListeners(QString *error)
{
    const TServerConfig &config = m_context.config();
    const quint16 port = quint16(config.ServerPort);
    // Connection limits and the login timeout are set before listening, so they hold for the first
    // connection.
    m_listener.setLimits(
        {config.MaxConnections, config.MaxConnectionsPerAddress, std::chrono::seconds(config.LoginTimeoutSeconds)});
    m_listener.setLog([this](const QString &line) { m_log.write(line); });
    if (!m_listener.listen(port, error))
        return false;
    // When discovery cannot start, the TCP listener is stopped again, so start() never leaves one
    // of the two open without the other.
    if (m_discovery.start(port, error))
        return true;
    m_listener.stop();
    return false;
}

// The server runs on without its file store when that cannot start.
void ServerControl::startFileStore()
{
    const TServerConfig &config = m_context.config();
    // The store's root is the FILES folder under the configured folder, created when absent.
    const QString root = QDir(config.folder).filePath(QStringLiteral("FILES"));
    QDir().mkpath(root);
    m_fileStore = std::make_unique<TFTPServer>();
    m_fileStore->setLogSink([this](const QString &line) { m_log.write(line); });
    m_fileStore->setAccess(m_context.storeAccess());
    QString error;
    if (!m_fileStore->start(quint16(config.FtpPort), root, config.Username, config.Password, &error)) {
        setState(text(kTextFtpPortFailed) + QString::number(config.FtpPort),
                 text(kTextFtpFailed) + QStringLiteral("( -- ") + error + u')');
        // On failure the state text shows the FTP port failure, but the server stays running
        // without a file store.
        m_fileStore.reset();
    }
}

void ServerControl::stopFileStore()
{
    // Safe to call when no store was started; reset on an empty pointer does nothing.
    if (m_fileStore)
        m_fileStore->stop();
    m_fileStore.reset();
}

// The calendar feed is optional: the server runs on without it when it cannot start.
void ServerControl::startCalendar()
{
    const TServerConfig &config = m_context.config();
    if (config.calendar.Port <= 0)
        return;
    const QString url = config.calendar.Url;
    // The feed's host is the host part of the configured URL, or the machine's host name when no
    // URL is set.
    const QString host = url.isEmpty() ? QSysInfo::machineHostName() : QUrl(url).host();
    // The feed reads the database through the context's synchronous path.
    auto feed = std::make_unique<CalendarFeed>([this](const DbOperation &op) { return m_context.runDatabase(op); },
                                               config.calendar, m_context.languageBase(), host);
    m_calendar = std::make_unique<CalendarHttpServer>(std::move(feed), config.calendar,
                                                      [this](const QString &line) { m_log.write(line); });
    // A calendar failure only goes to the log; the state text is left as it is.
    if (QString error; !m_calendar->start(&error)) {
        m_log.write(QStringLiteral("Calendar feed not started: ") + error);
        m_calendar.reset();
    }
}

void ServerControl::stopCalendar()
{
    m_calendar.reset();
}

void ServerControl::stop(bool byOperator)
{
    // Listeners stop before the shared lists are cleared, so no new session starts against the
    // emptied lists.
    m_discovery.stop();
    m_listener.stop();
    setState(text(kTextStopped), text(kTextStopped));
    enterStopped();
    m_caption = text(kTextTitle) + u'(' + text(kTextStopped) + u')';
    // Departments and users are dropped while stopped and are loaded again by the next start().
    m_context.departments().clear();
    m_context.users().clear();
    // Stops from the connection test or a lost database leave the test on so it can start the
    // server again.
    if (byOperator)
        m_connectionTest->setEnabled(false);
    stopFileStore();
    stopCalendar();
    emit stateChanged();
}

void ServerControl::enterRunning()
{
    m_running = true;
    m_presenceTimer.start();
    // Online is reported as 0 on entering running; checkPresence reports the real number.
    emit countsChanged(m_context.departments().size(), m_context.users().size(), 0);
}

void ServerControl::enterStopped()
{
    m_running = false;
    m_presenceTimer.stop();
    emit countsChanged(0, 0, 0);
}

void ServerControl::checkPresence()
{
    // Presence handling runs first so the online count reflects it.
    Presence(m_context).checkSilence();
    emit countsChanged(m_context.departments().size(), m_context.users().size(), m_context.users().onlineCount());
}

// The window shows that what users send is not being stored, until writes work again.
void ServerControl::writesChanged(bool failing, const QString &line)
{
    // While stopped the state text belongs to stop() or start(), so write failures do not change
    // it.
    if (!m_running)
        return;
    m_stateText = failing ? text(kTextWritesFailing) + QStringLiteral("( -- ") + line + u')'
                          : text(kTextListening) + QStringLiteral("...");
    emit stateChanged();
}

void ServerControl::databaseLost(const QString &error)
{
    // Several operations may lose the database at once; one stop is enough.
    if (m_running) {
        // The log line and stop happen only for the first loss while running; the connection test
        // is switched on for every loss.
        m_log.write(text(kTextDatabaseLost) + QStringLiteral("(-- ") + error + u')');
        stop(false);
    }
    m_connectionTest->setEnabled(true);
}
