// The FTP command parser and every command handler: the input is sent as the control
// connection of one session (logged in first when the first byte is odd) over loopback.
#include "ftpconnection.h"
#include "ftpconnectionconfig.h"
#include "socketcalls.h"

#include <QTemporaryDir>

#include <arpa/inet.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace {

// Shared by every input of the run, since the test function holds it in a static: the temporary
// folder is the FTP root and is never cleared between inputs, the listener serves each input's
// connection, and the eventfd is passed to every connection as its stop descriptor, though nothing
// in this file writes to it.
struct Store {
    QTemporaryDir folder;
    FtpConnectionConfig config;
    UniqueFd listener;
    UniqueFd stop{::eventfd(0, EFD_CLOEXEC)};

    Store()
        : config(makeConfig(folder.path()))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The zeroed address leaves port 0, so the kernel picks a free loopback port; the test
        // function reads it back with SocketAddress::local.
        listener = UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        ::bind(listener.get(), reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(listener.get(), 4);
    }

    static FtpConnectionConfig makeConfig(const QString &root)
    {
        // The root gets a trailing "/", and the account's name and password match the USER and
        // PASS lines that are prepended for odd first bytes.
        FtpConnectionConfig config{
            root.toUtf8() + "/", FtpAccount(QStringLiteral("gowl"), QStringLiteral("quelpa")), {}, {}};
        // Every input is its own client: no waits carried from one input to the next.
        config.loginDelay = std::make_unique<FailureDelay>(FailureDelay::Policy{1 << 30, 0, 0, 1});
        // Short limits keep one input from holding the run: 20 ms for data, and half a second when
        // idle or before login.
        config.limits.dataTimeoutMs = 20;
        config.limits.idleTimeoutMs = 500;
        config.limits.loginTimeoutMs = 500;
        return config;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Store store;
    QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    // The first byte stays in the stream. For example, 0x55 ('U') is odd, so the server reads
    // "USER gowl\r\nPASS quelpa\r\nU…".
    if (size > 0 && (data[0] & 1))
        input.prepend("USER gowl\r\nPASS quelpa\r\n");

    const auto listening = SocketAddress::local(store.listener.get());
    UniqueFd client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // connect completes before accept because the listener has a backlog, so one thread can do
    // both.
    if (!listening || ::connect(client.get(), listening->data(), listening->length()) != 0)
        return 0;
    UniqueFd control(::accept4(store.listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    const auto local = SocketAddress::local(control.get());
    const auto peer = SocketAddress::peer(control.get());
    if (!local || !peer)
        return 0;

    // The client sends everything and then half-closes, so the session sees the end of its input.
    // It then drains the replies until the server closes, so the server's writes never stall.
    // `input` is captured by reference, which holds because join runs before it goes out of scope.
    std::thread talker([fd = client.get(), &input] {
        net::sendAll(fd, input.constData(), input.size(), -1, 1000);
        ::shutdown(fd, SHUT_WR);
        char buffer[4096];
        while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
    });
    // The session runs on this thread, and the talker is joined only after run returns.
    FtpConnection(std::move(control), *local, *peer, store.config, store.stop.get()).run();
    talker.join();
    return 0;
}
