/*
 * Checks that changing the proxy in the settings dialog while logged in ends the session. Once the
 * user agrees, the client logs in again through that proxy. Each instance names a proxy category
 * and the environment variable holding the port of an external proxy, and the test is skipped when
 * that variable is unset. Whether traffic went through the proxy is judged by comparing the port
 * the server saw with the client's local port.
 */
#include "coreclient.h"
#include "loopbackport.h"
#include "orgserver.h"
#include "tsystemsetform.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QString>
#include <QWidget>

namespace {

struct ProxyKind {
    const char *name;
    TProxyCategory category;
    const char *portVariable;
};

// Lets gtest print the parameter by its name rather than as raw bytes.
void PrintTo(const ProxyKind &value, std::ostream *out)
{
    *out << value.name;
}

class SettingsDialogProxyRelogin : public testing::TestWithParam<ProxyKind>
{};

INSTANTIATE_TEST_SUITE_P(Kinds, SettingsDialogProxyRelogin,
                         testing::Values(ProxyKind{"HttpConnect", pcHTTP, "TARNLY_HTTP_PROXY_PORT"},
                                         ProxyKind{"Socks5", pcSocks5, "TARNLY_SOCKS5_PORT"}),
                         [](const testing::TestParamInfo<ProxyKind> &info) { return std::string(info.param.name); });

// The user is logged in directly, chooses a proxy and presses OK: the session ends, text 136
// asks, "Yes" logs in again, now through the proxy (the server sees another port than the one
// the client connected from).
TEST_P(SettingsDialogProxyRelogin, OkWithAChangedProxyLogsInAgainThroughIt)
{
    const ProxyKind kind = GetParam();
    const int proxyPort = qEnvironmentVariableIntValue(kind.portVariable);
    // qEnvironmentVariableIntValue returns 0 both when the variable is unset and when it is not a
    // number, so either case skips.
    if (proxyPort == 0)
        GTEST_SKIP() << kind.portVariable << " is not set: the proxy runs under scripts/test.sh";
    QString why;
    TestServer::Options options;
    // The server takes a free loopback port so concurrent runs do not collide.
    options.configure = [](TServerConfig &config) { config.ServerPort = freeLoopbackPort(); };
    auto server = OrgServer::start(&why, options);
    ASSERT_TRUE(server) << why.toStdString();
    CoreClient client;
    client.useEnvironment();
    client.useServer(server->port(), QStringLiteral("boss"), OrgServer::password(QStringLiteral("boss")));
    ASSERT_TRUE(client.loginAndWait());
    // Equal ports mean the server saw the client's own socket, so this first login is direct.
    ASSERT_EQ(client->Me()->Port, client->Me()->LocalPort);

    QWidget owner;
    // Parented to owner, so the question box that follows can be found among owner's children, and
    // Qt deletes the dialog with owner.
    auto *dialog = new TSystemSetForm(DialogContext{client.core(), {}}, &owner);
    dialog->show();
    // The form is edited as a value and pushed back with setForm before OK is pressed.
    SettingsForm form = dialog->form();
    form.proxyCategory = kind.category;
    form.proxyAddress = QStringLiteral("127.0.0.1");
    form.proxyPort = QString::number(proxyPort);
    dialog->setForm(form);
    dialog->BitBtn1Click();
    EXPECT_FALSE(dialog->isVisible());
    // The session drops to Idle first; the box with text 136 is then found by polling owner's
    // children.
    ASSERT_TRUE(client.waitForState(SessionState::Idle));

    QMessageBox *question = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        for (QMessageBox *box : owner.findChildren<QMessageBox *>()) {
            if (box->isVisible() && box->text() == client->text(136))
                question = box;
        }
        return question != nullptr;
    }));
    // Yes logs in again. The new session must carry the chosen proxy, and the server must see a
    // port other than the local one.
    question->button(QMessageBox::Yes)->click();
    ASSERT_TRUE(client.waitForState(SessionState::LoggedIn));
    EXPECT_EQ(client->config().proxy.category, kind.category);
    EXPECT_EQ(client->config().proxy.port, proxyPort);
    EXPECT_NE(client->Me()->Port, client->Me()->LocalPort);
}

} // namespace
