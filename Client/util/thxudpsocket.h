#pragma once

#include "udpsockettypes.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

class ThxUDPRecvThread;

// A datagram socket bound to a local port that sends to IPv4 addresses, directly or through a
// SOCKS5 proxy's UDP relay (RFC 1928 UDP ASSOCIATE, RFC 1929 user/password). Incoming datagrams
// and wait time-outs are watched on a thread of its own and reported on the socket's thread.
// Errors are thrown as TUDPException.
class ThxUDPSocket : public QObject
{
    Q_OBJECT

public:
    using DataReadEvent = std::function<void(ThxUDPSocket *sender, const TPeerInfo &peer)>;
    using SocketErrorEvent = std::function<void(ThxUDPSocket *sender, TUDPErrorType type, int &errorCode)>;
    using TimeOutEvent = std::function<void(ThxUDPSocket *sender)>;

    static constexpr int defaultProxyTimeOut = 10000;
    static constexpr qsizetype maxProxyPayload = 1014;

    explicit ThxUDPSocket(QObject *parent = nullptr);
    ~ThxUDPSocket() override;

    bool Active() const { return FActive; }
    void SetActive(bool value);

    // Sends one datagram to a dotted IPv4 address. False when the socket would block.
    bool SendBuf(const char *buffer, qsizetype size, const QString &ip, int port);
    bool SendBuf(const QByteArray &data, const QString &ip, int port)
    {
        return SendBuf(data.constData(), data.size(), ip, port);
    }

    int Port() const { return FPort; }
    void setPort(int port) { FPort = port; }
    int SendBufSize() const { return FSendBufSize; }
    void SetSendBufSize(int value);
    int RecvBufSize() const { return FRecvBufSize; }
    void SetRecvBufSize(int value);
    quint32 TimeOut() const { return FTimeOut; }
    void setTimeOut(quint32 milliseconds);
    bool EnableBroadcast() const { return FBroadcast; }
    void setEnableBroadcast(bool on) { FBroadcast = on; }
    const TProxyInfo &ProxyInfo() const { return FProxyInfo; }
    void setProxyInfo(const TProxyInfo &info) { FProxyInfo = info; }
    // Limit of each step of the proxy conversation (connect, every answer), in milliseconds.
    void setProxyTimeOut(int milliseconds) { m_proxyTimeOut = milliseconds; }

    const TPeerInfo &PeerInfo() const { return FPeerInfo; }
    // The payload of the datagram last announced by OnDataRead, as it arrived.
    const QByteArray &lastDatagram() const { return m_lastDatagram; }

    void setOnDataRead(DataReadEvent handler) { FOnDataRead = std::move(handler); }
    void setOnSocketError(SocketErrorEvent handler) { FOnSocketError = std::move(handler); }
    void setOnTimeOut(TimeOutEvent handler) { FOnTimeOut = std::move(handler); }

private:
    void DoActive(bool value);
    bool InitSocket();
    bool ConnectToProxy();
    bool Handclasp(TAuthenType authen, int &errorCode);
    bool MapUdpChannel(int &errorCode);
    qsizetype SendByProxy(const char *buffer, qsizetype size, quint32 host, int port);
    void applyBufferSize(int option, int value, const char *failureText);
    void startRecvThread();
    void FreeSocket();
    void DataReceive(const QString &peerIP, int peerPort, const QByteArray &data);
    void TimeOutReceive();

    int FSocket = -1;
    int FPort = 0;
    SocketErrorEvent FOnSocketError;
    DataReadEvent FOnDataRead;
    int FSendBufSize = 8192;
    int FRecvBufSize = 8192;
    TPeerInfo FPeerInfo;
    quint32 FTimeOut = 0xFFFFFFFF;
    TimeOutEvent FOnTimeOut;
    bool FActive = false;
    bool FBroadcast = false;
    TProxyInfo FProxyInfo;
    int FTcpSocket = -1;
    // The proxy's UDP relay, host and port in network byte order as the proxy sent them.
    quint32 m_relayHost = 0;
    quint16 m_relayPort = 0;
    std::unique_ptr<ThxUDPRecvThread> FUdpRecvThread;
    int m_proxyTimeOut = defaultProxyTimeOut;
    QByteArray m_lastDatagram;
};
