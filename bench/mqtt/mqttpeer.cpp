/*
 * Implements a QoS 0 MQTT 3.1.1 client over a blocking loopback socket with one input buffer.
 * Received bytes are appended to m_in, and takePacket hands out whole packets as views into it by
 * moving m_taken forward; compact drops the taken prefix only just before the next read, which is
 * why a Packet stays valid until then. Two read paths share that buffer: waitPacket blocks with
 * poll for connect, subscribe and nextPublish, while pumpPublishes drains without waiting and only
 * counts PUBLISH and PINGRESP packets, which ping relies on.
 */
#include "mqttpeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Fixed-header first bytes; kSubscribe carries the flag bits the protocol requires for SUBSCRIBE,
// and kRetain is OR'd into kPublish.
constexpr quint8 kConnect = 0x10;
constexpr quint8 kConnectAck = 0x20;
constexpr quint8 kPublish = 0x30;
constexpr quint8 kRetain = 0x01;
constexpr quint8 kSubscribe = 0x82;
constexpr quint8 kSubscribeAck = 0x90;
constexpr quint8 kPing = 0xC0;
constexpr quint8 kPingAnswer = 0xD0;
// Written into CONNECT as two big-endian bytes.
constexpr int kKeepAliveSeconds = 120;
// Limit for each wait in connect and subscribe.
constexpr int kAnswerWaitMs = 10000;

QByteArray lengthPrefixed(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.append(char(bytes.size() >> 8));
    out.append(char(bytes.size() & 0xff));
    return out + bytes;
}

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

MqttPeer::~MqttPeer()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Returns null if the connection or the CONNECT send fails; the peer's destructor then closes the
// socket.
std::unique_ptr<MqttPeer> MqttPeer::open(quint16 port, const QString &clientId)
{
    std::unique_ptr<MqttPeer> peer(new MqttPeer);
    peer->m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(peer->m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(peer->m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return nullptr;
    QByteArray body = lengthPrefixed(QStringLiteral("MQTT"));
    body.append(char(4)); // protocol level 3.1.1
    body.append(char(0x02)); // clean session
    body.append(char(kKeepAliveSeconds >> 8));
    body.append(char(kKeepAliveSeconds & 0xff));
    body += lengthPrefixed(clientId);
    if (!peer->sendPacket(kConnect, body))
        return nullptr;
    return peer;
}

std::unique_ptr<MqttPeer> MqttPeer::connect(quint16 port, const QString &clientId)
{
    std::unique_ptr<MqttPeer> peer = open(port, clientId);
    if (!peer)
        return nullptr;
    const auto ack = peer->waitPacket(kAnswerWaitMs);
    // The second byte of the CONNACK body is the return code; anything but 0 means the broker
    // refused.
    if (!ack || ack->header != kConnectAck || ack->body.size() < 2 || ack->body.at(1) != 0)
        return nullptr;
    return peer;
}

bool MqttPeer::sendSubscribe(const QString &topic)
{
    // Incremented before use, so the first SUBSCRIBE carries id 1.
    ++m_packetId;
    QByteArray body;
    body.append(char(m_packetId >> 8));
    body.append(char(m_packetId & 0xff));
    body += lengthPrefixed(topic);
    body.append(char(0)); // QoS 0
    return sendPacket(kSubscribe, body);
}

bool MqttPeer::subscribe(const QString &topic)
{
    if (!sendSubscribe(topic))
        return false;
    const auto ack = waitPacket(kAnswerWaitMs);
    // Only the packet type is checked, not the packet id in the acknowledgement.
    return ack && ack->header == kSubscribeAck;
}

bool MqttPeer::publish(const QString &topic, const QByteArray &payload)
{
    return sendPacket(kPublish, lengthPrefixed(topic) + payload);
}

bool MqttPeer::publishRetained(const QString &topic, const QByteArray &payload)
{
    return sendPacket(kPublish | kRetain, lengthPrefixed(topic) + payload);
}

bool MqttPeer::ping(int timeoutMs)
{
    const int before = m_pingAnswers;
    if (!sendPacket(kPing, {}))
        return false;
    while (m_pingAnswers == before) {
        pollfd waiting{m_fd, POLLIN, 0};
        if (::poll(&waiting, 1, timeoutMs) <= 0)
            return false;
        pumpPublishes();
    }
    return true;
}

std::optional<QByteArray> MqttPeer::nextPublish(int timeoutMs)
{
    for (;;) {
        const auto packet = waitPacket(timeoutMs);
        if (!packet)
            return std::nullopt;
        // Other packets, such as a SUBACK, are taken and skipped.
        if ((packet->header & 0xf0) != kPublish)
            continue;
        const QByteArrayView body = packet->body;
        // The topic length sits in the first two body bytes; at QoS 0 the payload follows the
        // topic directly.
        const int topicLength = (quint8(body.at(0)) << 8) | quint8(body.at(1));
        return body.sliced(2 + topicLength).toByteArray();
    }
}

int MqttPeer::pumpPublishes()
{
    receiveAvailable();
    int publishes = 0;
    // Takes every whole packet in the buffer; a partial one stays for the next call.
    while (const auto packet = takePacket()) {
        publishes += (packet->header & 0xf0) == kPublish;
        m_pingAnswers += (packet->header & 0xf0) == kPingAnswer;
    }
    return publishes;
}

bool MqttPeer::sendPacket(quint8 header, const QByteArray &body)
{
    const QByteArray packet = QByteArray(1, char(header)) + remainingLength(body.size()) + body;
    qsizetype sent = 0;
    while (sent < packet.size()) {
        const ssize_t n = ::send(m_fd, packet.constData() + sent, size_t(packet.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

std::optional<MqttPeer::Packet> MqttPeer::takePacket()
{
    qsizetype length = 0;
    int shift = 0;
    // The header byte is at m_taken and the length bytes start right after it.
    qsizetype at = m_taken + 1;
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
    // An incomplete packet returns none and leaves m_taken alone, so the same packet is tried
    // again after more bytes arrive: header at 0 and length byte 5 at 1 need 7 bytes in all.
    if (m_in.size() < start + length)
        return std::nullopt;
    // The body is a view into m_in, not a copy.
    const Packet packet{quint8(m_in.at(m_taken)), QByteArrayView(m_in).sliced(start, length)};
    m_taken = start + length;
    return packet;
}

std::optional<MqttPeer::Packet> MqttPeer::waitPacket(int timeoutMs)
{
    for (;;) {
        if (auto packet = takePacket())
            return packet;
        // Each round waits up to timeoutMs again, so the limit applies per read, not to the whole
        // call.
        if (!receive(timeoutMs))
            return std::nullopt;
    }
}

void MqttPeer::compact()
{
    m_in.remove(0, m_taken);
    m_taken = 0;
}

bool MqttPeer::receive(int timeoutMs)
{
    pollfd waiting{m_fd, POLLIN, 0};
    if (::poll(&waiting, 1, timeoutMs) <= 0)
        return false;
    // Compacting before appending moves the unread bytes to the front, which invalidates any
    // Packet handed out earlier.
    compact();
    char buffer[65536];
    // Poll reported the socket readable, so this recv does not block; 0 means the broker closed
    // the connection.
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
    if (n <= 0)
        return false;
    m_in.append(buffer, n);
    return true;
}

void MqttPeer::receiveAvailable()
{
    // Compacts first for the same reason as receive, then reads until the socket has nothing more.
    compact();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0)
            return;
        m_in.append(buffer, n);
    }
}
