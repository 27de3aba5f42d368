/*
 * Manages a UDP socket through its whole life. Activation creates and binds the socket and, when a
 * proxy is enabled, holds a SOCKS5 conversation over TCP to obtain a UDP relay. It then applies
 * the buffer sizes and starts a ThxUDPRecvThread; deactivation stops that thread and closes both
 * descriptors. Datagrams and time-outs reach DataReceive and TimeOutReceive through queued
 * connections and are passed on to the std::function handlers on this object's thread. SendBuf
 * sends directly with sendto, or wraps the payload in the SOCKS5 UDP header and sends it to the
 * relay. Failures are thrown as TUDPException.
 */
#include "thxudpsocket.h"

#include "gbk.h"
#include "posixsocket.h"
#include "thxudprecvthread.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <sys/socket.h>

namespace {

constexpr char socksVersion = 0x05;
constexpr char methodNone = 0x00;
constexpr char methodUserPass = 0x02;
constexpr char commandUdpAssociate = 0x03;
constexpr char addressIPv4 = 0x01;
// The UDP ASSOCIATE reply for an IPv4 bound address holds version, reply code, reserved byte,
// address type, four address bytes and two port bytes.
constexpr qsizetype associateReplySize = 10;

QByteArray bytes(std::initializer_list<char> list)
{
    return QByteArray(list.begin(), qsizetype(list.size()));
}

// Host and port in network byte order.
QByteArray addressBytes(quint32 host, in_port_t port)
{
    // The bytes are copied in memory order, so callers must pass host and port already in network
    // byte order.
    QByteArray bytes(reinterpret_cast<const char *>(&host), 4);
    bytes.append(reinterpret_cast<const char *>(&port), 2);
    return bytes;
}

} // namespace

ThxUDPSocket::ThxUDPSocket(QObject *parent)
    : QObject(parent)
{
}

ThxUDPSocket::~ThxUDPSocket()
{
    if (FActive)
        DoActive(false);
    FreeSocket();
}

void ThxUDPSocket::SetActive(bool value)
{
    if (value != FActive)
        DoActive(value);
}

void ThxUDPSocket::DoActive(bool value)
{
    if (!value) {
        if (FUdpRecvThread)
            FUdpRecvThread->Stop();
        FUdpRecvThread.reset();
        FreeSocket();
        FActive = false;
        return;
    }
    bool initialised = false;
    // InitSocket can throw from the proxy conversation; both descriptors are closed before the
    // exception goes on.
    try {
        initialised = InitSocket();
    } catch (...) {
        FreeSocket();
        throw;
    }
    if (!initialised) {
        int code = errno;
        FreeSocket();
        if (FOnSocketError)
            FOnSocketError(this, utInit, code);
        // The handler receives the code by reference; setting it to 0 turns the exception into a
        // silent stay inactive.
        if (code != 0)
            throw TUDPException(QStringLiteral("初始化套接字发生错误，错误码是%d"), code);
        return; // suppressed by the owner: stay inactive rather than run on a broken socket
    }
    FActive = true;
    try {
        applyBufferSize(SO_SNDBUF, FSendBufSize, "设置发送缓冲区错误。错误码是%d");
        applyBufferSize(SO_RCVBUF, FRecvBufSize, "设置接收缓冲区出错。错误码是%d");
    } catch (...) {
        DoActive(false);
        throw;
    }
    startRecvThread();
}

void ThxUDPSocket::startRecvThread()
{
    try {
        // The thread is given the descriptor but does not close it; FreeSocket closes it only
        // after Stop has joined the thread.
        FUdpRecvThread = std::make_unique<ThxUDPRecvThread>(FSocket, FTimeOut);
        // Queued connections make DataReceive and TimeOutReceive run on this object's thread, not
        // on the polling thread.
        connect(FUdpRecvThread.get(), &ThxUDPRecvThread::dataRead, this, &ThxUDPSocket::DataReceive,
                Qt::QueuedConnection);
        connect(FUdpRecvThread.get(), &ThxUDPRecvThread::timedOut, this, &ThxUDPSocket::TimeOutReceive,
                Qt::QueuedConnection);
        FUdpRecvThread->start();
    } catch (...) {
        DoActive(false);
        throw TUDPException(QStringLiteral("建立监听线程发生错误!"));
    }
}

bool ThxUDPSocket::InitSocket()
{
    // Port 0 is accepted: bind then picks a free port, and getsockname below writes it back into
    // FPort.
    if (FPort < 0 || FPort > 0xFFFF) {
        errno = EINVAL;
        return false;
    }
    FSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (FSocket < 0)
        return false;
    const int reuse = 1;
    const int broadcast = FBroadcast ? 1 : 0;
    if (::setsockopt(FSocket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) < 0
        || ::setsockopt(FSocket, SOL_SOCKET, SO_BROADCAST, &broadcast, sizeof broadcast) < 0)
        return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(in_port_t(FPort));
    socklen_t length = sizeof local;
    if (::bind(FSocket, reinterpret_cast<sockaddr *>(&local), sizeof local) < 0
        || ::getsockname(FSocket, reinterpret_cast<sockaddr *>(&local), &length) < 0)
        return false;
    FPort = ntohs(local.sin_port);
    // ConnectToProxy either succeeds or throws, so a false result here always comes from the plain
    // socket setup.
    return !FProxyInfo.Enabled || ConnectToProxy();
}

// The TCP connection stays open while the socket is active: the proxy keeps the relay only as
// long as it lasts.
bool ThxUDPSocket::ConnectToProxy()
{
    sockaddr_in proxy{};
    proxy.sin_family = AF_INET;
    proxy.sin_port = htons(in_port_t(FProxyInfo.Port));
    bool connected = false;
    if (!posixsocket::parseIPv4(FProxyInfo.Address, proxy.sin_addr)) {
        errno = EINVAL;
    } else {
        if (FTcpSocket < 0)
            FTcpSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        connected = FTcpSocket >= 0 && posixsocket::connectWithin(FTcpSocket, proxy, m_proxyTimeOut);
    }
    if (!connected) {
        const int code = errno;
        posixsocket::closeSocket(FTcpSocket);
        throw TUDPException(QStringLiteral("无法连接到代理服务器，错误码是%d"), code);
    }
    int code = 0;
    // A user name that is empty or only whitespace selects the method without authentication.
    if (!Handclasp(FProxyInfo.Username.trimmed().isEmpty() ? atNone : atUserPass, code)) {
        posixsocket::closeSocket(FTcpSocket);
        throw TUDPException(QStringLiteral("代理服务器身份验证失败!错误码是%d"), code);
    }
    if (!MapUdpChannel(code)) {
        posixsocket::closeSocket(FTcpSocket);
        throw TUDPException(QStringLiteral("代理服务器不支持UDP!错误码是%d"), code);
    }
    return true;
}

// Method negotiation (RFC 1928), then user/password (RFC 1929) when a user is configured.
// errorCode: the socket error of a failed step, or the proxy's refusing answer byte.
bool ThxUDPSocket::Handclasp(TAuthenType authen, int &errorCode)
{
    char answer[2];
    // Both SOCKS steps answer with two bytes, a version and then a method or status, which are
    // read into the shared answer.
    const auto exchange = [&](const QByteArray &request) {
        const bool done = posixsocket::sendAll(FTcpSocket, request, m_proxyTimeOut)
            && posixsocket::receiveExactly(FTcpSocket, answer, sizeof answer, m_proxyTimeOut);
        errorCode = done ? 0 : errno;
        return done;
    };
    const char wantedMethod = authen == atNone ? methodNone : methodUserPass;
    const QByteArray greeting =
        authen == atNone ? bytes({socksVersion, 1, methodNone}) : bytes({socksVersion, 2, methodNone, methodUserPass});
    if (!exchange(greeting))
        return false;
    // Any method other than the wanted one fails, including 0xFF, which means none was acceptable;
    // that byte becomes errorCode.
    if (answer[1] != wantedMethod) {
        errorCode = static_cast<unsigned char>(answer[1]);
        return false;
    }
    if (authen == atNone)
        return true;

    const QByteArray user = gbk::encode(FProxyInfo.Username);
    const QByteArray password = gbk::encode(FProxyInfo.Password);
    // Each length travels in a single byte of the RFC 1929 request, so encoded values longer than
    // 255 bytes cannot be sent.
    if (user.size() > 255 || password.size() > 255) {
        errorCode = EINVAL;
        return false;
    }
    // The request is subnegotiation version 1, then the user and the password as GBK bytes, each
    // preceded by its length.
    const QByteArray request = QByteArray(1, 0x01) + char(user.size()) + user + char(password.size()) + password;
    if (!exchange(request))
        return false;
    errorCode = static_cast<unsigned char>(answer[1]);
    return answer[1] == 0;
}

// UDP ASSOCIATE from the bound local address (0.0.0.0 and our port).
// errorCode: the socket error of a failed step, or the proxy's reply code.
bool ThxUDPSocket::MapUdpChannel(int &errorCode)
{
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(FSocket, reinterpret_cast<sockaddr *>(&local), &length) < 0) {
        errorCode = errno;
        return false;
    }
    // The request is command, reserved byte and IPv4 type, then the socket's address and port
    // exactly as getsockname gave them, already in network order.
    const QByteArray request = bytes({socksVersion, commandUdpAssociate, 0x00, addressIPv4})
        + addressBytes(local.sin_addr.s_addr, local.sin_port);
    char reply[associateReplySize];
    if (!posixsocket::sendAll(FTcpSocket, request, m_proxyTimeOut)
        || !posixsocket::receiveExactly(FTcpSocket, reply, sizeof reply, m_proxyTimeOut)) {
        errorCode = errno;
        return false;
    }
    // The 10-byte reply only fits an IPv4 relay address, so a success with any other type is
    // reported as EAFNOSUPPORT.
    if (reply[0] != socksVersion || reply[1] != 0 || reply[3] != addressIPv4) {
        errorCode = reply[1] != 0 ? static_cast<unsigned char>(reply[1]) : EAFNOSUPPORT;
        return false;
    }
    // The address at bytes 4 to 7 and the port at bytes 8 and 9 stay in network order, ready to go
    // into sockaddr_in.
    std::memcpy(&m_relayHost, reply + 4, 4);
    std::memcpy(&m_relayPort, reply + 8, 2);
    // A relay at 0.0.0.0 means "where you reached me": send to the proxy's own address.
    in_addr proxy{};
    if (m_relayHost == htonl(INADDR_ANY) && posixsocket::parseIPv4(FProxyInfo.Address, proxy))
        m_relayHost = proxy.s_addr;
    errorCode = 0;
    return true;
}

bool ThxUDPSocket::SendBuf(const char *buffer, qsizetype size, const QString &ip, int port)
{
    in_addr address{};
    if (!posixsocket::parseIPv4(ip, address))
        throw TUDPException(QStringLiteral("无效的远程主机地址!"));
    if (FProxyInfo.Enabled) {
        // SendByProxy throws rather than returning a failure, so reaching the return means the
        // datagram was handed to sendto.
        SendByProxy(buffer, size, address.s_addr, port);
        return true;
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr = address;
    peer.sin_port = htons(in_port_t(port));
    if (::sendto(FSocket, buffer, size_t(size), MSG_NOSIGNAL, reinterpret_cast<sockaddr *>(&peer), sizeof peer) >= 0)
        return true;
    int code = errno;
    // A full send buffer is not treated as an error; the caller learns of it only from the false
    // result.
    if (code == EWOULDBLOCK || code == EAGAIN)
        return false;
    if (FOnSocketError)
        FOnSocketError(this, utSend, code);
    // If the error handler sets the code to 0, the call returns false instead of throwing.
    if (code != 0)
        throw TUDPException(QStringLiteral("发送数据时出错。错误码是%d"), code);
    return false;
}

// Wraps the payload in the 10-byte request header of RFC 1928 and sends it to the relay.
qsizetype ThxUDPSocket::SendByProxy(const char *buffer, qsizetype size, quint32 host, int port)
{
    // 1014 payload bytes plus the 10-byte header make at most 1024 bytes per relayed datagram.
    if (FTcpSocket < 0 || size > maxProxyPayload)
        throw TUDPException(QStringLiteral("发送数据错误!错误号是%d"), FTcpSocket < 0 ? ENOTCONN : EMSGSIZE);
    const QByteArray datagram =
        bytes({0x00, 0x00, 0x00, addressIPv4}) + addressBytes(host, htons(in_port_t(port))) + QByteArray(buffer, size);
    sockaddr_in relay{};
    relay.sin_family = AF_INET;
    relay.sin_addr.s_addr = m_relayHost;
    relay.sin_port = m_relayPort;
    const ssize_t sent = ::sendto(FSocket, datagram.constData(), size_t(datagram.size()), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr *>(&relay), sizeof relay);
    if (sent < 0)
        throw TUDPException(QStringLiteral("发送数据错误!错误号是%d"), errno);
    return sent;
}

void ThxUDPSocket::SetSendBufSize(int value)
{
    if (value == FSendBufSize)
        return;
    // While inactive the size is only stored, and DoActive applies it to the next socket. A
    // failing setsockopt throws before the field changes, so the stored value stays the one in
    // effect.
    if (FActive)
        applyBufferSize(SO_SNDBUF, value, "设置发送缓冲区错误。错误码是%d");
    FSendBufSize = value;
}

void ThxUDPSocket::SetRecvBufSize(int value)
{
    if (value == FRecvBufSize)
        return;
    if (FActive)
        applyBufferSize(SO_RCVBUF, value, "设置接收缓冲区出错。错误码是%d");
    FRecvBufSize = value;
}

void ThxUDPSocket::applyBufferSize(int option, int value, const char *failureText)
{
    if (::setsockopt(FSocket, SOL_SOCKET, option, &value, sizeof value) < 0)
        throw TUDPException(QString::fromUtf8(failureText), errno);
}

void ThxUDPSocket::setTimeOut(quint32 milliseconds)
{
    // The value is kept for any later thread and also passed to a running one, which uses it from
    // its next wait.
    FTimeOut = milliseconds;
    if (FUdpRecvThread)
        FUdpRecvThread->setTimeOut(milliseconds);
}

void ThxUDPSocket::FreeSocket()
{
    posixsocket::closeSocket(FSocket);
    posixsocket::closeSocket(FTcpSocket);
}

void ThxUDPSocket::DataReceive(const QString &peerIP, int peerPort, const QByteArray &data)
{
    // Datagrams already queued when the socket is deactivated can still arrive afterwards; they
    // are dropped here.
    if (!FActive)
        return;
    // Each datagram overwrites FPeerInfo and m_lastDatagram, so the handler must read them before
    // the next delivery.
    FPeerInfo = TPeerInfo{peerIP, peerPort};
    m_lastDatagram = data;
    if (FOnDataRead)
        FOnDataRead(this, FPeerInfo);
}

void ThxUDPSocket::TimeOutReceive()
{
    if (FActive && FOnTimeOut)
        FOnTimeOut(this);
}
