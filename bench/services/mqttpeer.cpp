/*
 * Speaks the client side of MQTT 3.1.1 over one blocking loopback TCP socket. sendPacket frames
 * outgoing packets with a type byte and a variable-length size. Incoming bytes gather in m_in:
 * receive adds more after a poll, takePacket cuts whole packets from it, and waitPacket alternates
 * the two. connect and subscribe take the very next packet as their acknowledgement, so any other
 * packet arriving first makes them fail. TMosquitto starts and stops a broker process for such
 * peers to reach.
 */
#include "mqttpeer.h"

#include "benchserver.h"

#include <QFile>
#include <QDir>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A two-byte big-endian length, then the bytes: "MQTT" becomes 00 04 followed by the four letters.
QByteArray lengthPrefixed(const QByteArray &bytes)
{
    QByteArray out;
    out.append(char(bytes.size() >> 8));
    out.append(char(bytes.size() & 0xff));
    return out + bytes;
}

// Seven bits per byte, least significant first, with the top bit set while more bytes follow: 200
// becomes C8 01, and 127 a single byte 7F.
QByteArray remainingLength(qsizetype n)
{
    QByteArray out;
    do {
        quint8 digit = n % 128;
        n /= 128;
        if (n > 0)
            digit |= 0x80;
        out.append(char(digit));
    } while (n > 0);
    return out;
}

} // namespace

TMqttPeer::~TMqttPeer()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<TMqttPeer> TMqttPeer::connect(quint16 port, const QString &clientId)
{
    std::unique_ptr<TMqttPeer> peer(new TMqttPeer);
    peer->m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(peer->m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Returning null drops peer, whose destructor closes the socket.
    if (::connect(peer->m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return nullptr;
    QByteArray body = lengthPrefixed("MQTT");
    body.append(char(4));    // protocol level 3.1.1
    body.append(char(0x02)); // clean session
    body.append(char(0));
    body.append(char(120)); // keep-alive seconds
    body += lengthPrefixed(clientId.toLatin1());
    // 0x10 is CONNECT. The reply must be a CONNACK (0x20) with return code 0 in its second body
    // byte, or the peer is discarded.
    if (!peer->sendPacket(0x10, body))
        return nullptr;
    const auto ack = peer->waitPacket(10000);
    if (!ack || ack->first != 0x20 || ack->second.size() < 2 || ack->second.at(1) != 0)
        return nullptr;
    return peer;
}

bool TMqttPeer::subscribe(const QString &topic)
{
    // The first SUBSCRIBE of a peer uses packet id 1.
    ++m_packetId;
    QByteArray body;
    body.append(char(m_packetId >> 8));
    body.append(char(m_packetId & 0xff));
    body += lengthPrefixed(topic.toLatin1());
    body.append(char(0)); // QoS 0
    // 0x82 is SUBSCRIBE with the flag bits the protocol requires. Any SUBACK (0x90) is accepted
    // without reading the granted QoS.
    if (!sendPacket(0x82, body))
        return false;
    const auto ack = waitPacket(10000);
    return ack && ack->first == 0x90;
}

bool TMqttPeer::publish(const QString &topic, const QByteArray &payload)
{
    // 0x30 is PUBLISH at QoS 0, which carries no packet id, so the body is just the prefixed topic
    // followed by the payload.
    return sendPacket(0x30, lengthPrefixed(topic.toLatin1()) + payload);
}

std::optional<QByteArray> TMqttPeer::nextPublish(int timeoutMs)
{
    for (;;) {
        const auto packet = waitPacket(timeoutMs);
        if (!packet)
            return std::nullopt;
        // Other packet types are dropped. The low four flag bits are masked off, so a PUBLISH
        // carrying, say, a retain flag still matches.
        if ((packet->first & 0xf0) != 0x30)
            continue;
        const QByteArray &body = packet->second;
        const int topicLength = (quint8(body.at(0)) << 8) | quint8(body.at(1));
        // The payload starts right after the two length bytes and the topic.
        return body.mid(2 + topicLength);
    }
}

bool TMqttPeer::sendPacket(quint8 type, const QByteArray &body)
{
    const QByteArray packet = QByteArray(1, char(type)) + remainingLength(body.size()) + body;
    qsizetype sent = 0;
    while (sent < packet.size()) {
        // Loops over partial sends. MSG_NOSIGNAL turns a closed connection into an error return
        // instead of a SIGPIPE.
        const ssize_t n = ::send(m_fd, packet.constData() + sent, size_t(packet.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

std::optional<std::pair<quint8, QByteArray>> TMqttPeer::takePacket()
{
    qsizetype length = 0;
    int shift = 0;
    qsizetype at = 1;
    // Byte 0 is the type and the length digits start at byte 1. Missing digits or a short body
    // return none and leave m_in untouched until more arrives.
    for (;; ++at) {
        if (at >= m_in.size())
            return std::nullopt;
        const quint8 digit = quint8(m_in.at(at));
        length |= qsizetype(digit & 0x7f) << shift;
        shift += 7;
        if (!(digit & 0x80))
            break;
    }
    const qsizetype start = at + 1;
    if (m_in.size() < start + length)
        return std::nullopt;
    std::pair<quint8, QByteArray> packet{quint8(m_in.at(0)), m_in.mid(start, length)};
    // Only the consumed packet is removed; bytes of the next one stay for the following call.
    m_in.remove(0, start + length);
    return packet;
}

bool TMqttPeer::receive(int timeoutMs)
{
    pollfd waiting{m_fd, POLLIN, 0};
    // A timeout, a poll error or a closed connection all give false. One call reads at most 64
    // KiB, which need not end on a packet boundary.
    if (::poll(&waiting, 1, timeoutMs) <= 0)
        return false;
    char buffer[65536];
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
    if (n <= 0)
        return false;
    m_in.append(buffer, n);
    return true;
}

std::optional<std::pair<quint8, QByteArray>> TMqttPeer::waitPacket(int timeoutMs)
{
    for (;;) {
        // Buffered packets come first, so several packets read in one recv are handed out without
        // waiting again. The timeout applies to each receive, not to the whole wait.
        if (auto packet = takePacket())
            return packet;
        if (!receive(timeoutMs))
            return std::nullopt;
    }
}

std::unique_ptr<TMosquitto> TMosquitto::start(const QString &folder, QString *error)
{
    std::unique_ptr<TMosquitto> broker(new TMosquitto);
    broker->m_port = freeLoopbackPort();
    const QString configPath = QDir(folder).filePath(QStringLiteral("mosquitto.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write ") + configPath;
        return nullptr;
    }
    config.write(QStringLiteral("listener %1 127.0.0.1\nallow_anonymous true\nmax_connections -1\n"
                                "max_queued_messages 100000\npersistence false\n")
                     .arg(broker->m_port)
                     .toLatin1());
    config.close();
    const QByteArray path = configPath.toLocal8Bit();
    broker->m_pid = ::fork();
    if (broker->m_pid == 0) {
        ::execlp("mosquitto", "mosquitto", "-c", path.constData(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    // Up to 100 tries 50 ms apart. A broker that never answers makes start return null, and the
    // destructor then stops the child.
    for (int i = 0; i < 100; ++i) {
        if (auto probe = TMqttPeer::connect(broker->m_port, QStringLiteral("probe")))
            return broker;
        QThread::msleep(50);
    }
    *error = QStringLiteral("mosquitto did not start");
    return nullptr;
}

TMosquitto::~TMosquitto()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}
