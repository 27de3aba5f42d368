/*
 * Builds a ClientCore whose settings, config and data folders live in two temporary directories
 * and whose tick source reads a shared atomic counter that the test moves by hand. Everything the
 * core emits is recorded into public lists for the test to check. useServer and useProxy write the
 * loopback server, account and proxy into the session config, and useServer also writes them into
 * the persistent settings. Call them before loginAndWait, which sends the identity and then pumps
 * the event loop until the session reports LoggedIn or the limit passes.
 */
#include "coreclient.h"

#include "clientsession.h"

CoreClient::CoreClient()
    : m_clock(std::make_shared<std::atomic<std::uint32_t>>(1000))
    , m_ticks(*m_clock)
{
    ClientCore::Options options;
    options.settingsPath = settingsPath();
    options.paths = ClientPaths::under(m_data.filePath(QStringLiteral("Vellum/Client")), m_data.path());
    options.configFolder = m_config.filePath(QStringLiteral("Vellum"));
    // The lambda captures its own copy of the shared pointer rather than this.
    options.ticks = [clock = m_clock] { return clock->load(); };
    options.localAddress = QStringLiteral("127.0.0.1");
    m_core = std::make_unique<ClientCore>(options);
    // Each emission is appended to balloons, alerts or received, and each login-dialog request
    // increments loginDialogs.
    QObject::connect(m_core.get(), &ClientCore::balloon, [this](const Balloon &b) { balloons.append(b); });
    QObject::connect(m_core.get(), &ClientCore::alert, [this](const AlertRequest &a) { alerts.append(a); });
    QObject::connect(m_core.get(), &ClientCore::messageReceived, [this](const TCBMsg &m) { received.append(m); });
    QObject::connect(m_core.get(), &ClientCore::loginDialogRequested, [this] { ++loginDialogs; });
}

void CoreClient::useServer(quint16 port, const QString &code, const QString &password, bool remember)
{
    ClientSettings &settings = m_core->settings();
    settings.setHostName(QStringLiteral("127.0.0.1"));
    settings.setServerPort(port);
    settings.setUserName(code);
    settings.setPassword(password);
    settings.setSavePass(remember);
    SessionConfig &config = m_core->config();
    config.HostName = config.HostIP = QStringLiteral("127.0.0.1");
    config.ServerPort = port;
    config.LoginName = code;
    config.Password = password;
    config.LoginState = m_core->text(75);
}

void CoreClient::useProxy(TProxyCategory category, int port, const QString &user, const QString &password)
{
    ProxySettings &proxy = m_core->config().proxy;
    proxy.category = category;
    proxy.address = QStringLiteral("127.0.0.1");
    proxy.port = port;
    proxy.username = user;
    proxy.password = password;
}

bool CoreClient::waitForState(SessionState state, int limitMs)
{
    // Captures state by reference and checks sessionState between event-loop passes of up to 20 ms
    // each.
    return processEventsUntil([&] { return m_core->sessionState() == state; }, limitMs);
}

bool CoreClient::loginAndWait(int limitMs)
{
    // SendIdentity only starts the login; the state change arrives through events, hence the wait.
    m_core->SendIdentity();
    return waitForState(SessionState::LoggedIn, limitMs);
}

void CoreClient::useEnvironment()
{
    // These are set for the whole process, so they stay in effect for later code in the same run.
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
}
