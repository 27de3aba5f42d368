/*
 * Speaks a minimal MQTT 3.1.1 client over one blocking loopback TCP socket. Every send frames a
 * fixed-header byte, the variable remaining length and the body, and loops until all bytes are
 * written. Reading happens only in pumpPublishes, which drains the socket without waiting into
 * m_in, walks the whole packets there, counts PUBLISH and PINGRESP types and keeps any partial
 * tail for the next call. ping builds on that count, so it also consumes any publishes arriving
 * meanwhile.
 */
#include "mqttclient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Two-byte big-endian length, then the UTF-8 bytes: "MQTT" becomes 00 04 followed by the four
// letters.
QByteArray mqttString(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.append(char(bytes.size() >> 8)).append(char(bytes.size() & 0xff)).append(bytes);
    return out;
}

// Seven bits per byte, lowest first, high bit set while more follow: 200 becomes 0xC8 (72 with the
// bit) then 0x01.
QByteArray remainingLength(qsizetype length)
{
    QByteArray out;
    do {
        char digit = char(length % 128);
        length /= 128;
        if (length > 0)
            digit = char(digit | 0x80);
        out.append(digit);
    } while (length > 0);
    return out;
}

} // namespace

MqttClient::~MqttClient()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

bool MqttClient::connectTo(quint16 port, const QString &clientId)
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return false;
    QByteArray body = mqttString(QStringLiteral("MQTT"));
    body.append(char(4)).append(char(0x02)).append(char(0)).append(char(60)); // level 4, clean session, keep-alive 60 s
    body.append(mqttString(clientId));
    return sendPacket(0x10, body);
}

bool MqttClient::publishRetained(const QString &topic, const QByteArray &payload)
{
    // First byte 0x31 is PUBLISH with retain at QoS 0, so no packet id sits between topic and
    // payload.
    return sendPacket(0x31, mqttString(topic) + payload);
}

bool MqttClient::subscribe(const QString &filter)
{
    QByteArray body;
    // Every subscribe uses packet id 1.
    body.append(char(0)).append(char(1)); // packet id
    body.append(mqttString(filter)).append(char(0));
    return sendPacket(0x82, body);
}

bool MqttClient::ping(int timeoutMs)
{
    const int before = m_pingAnswers;
    if (!sendPacket(0xC0, {}))
        return false;
    // Each poll waits up to timeoutMs, so the whole call can take longer while other packets keep
    // arriving before the answer.
    while (m_pingAnswers == before) {
        pollfd fd{m_socket, POLLIN, 0};
        if (::poll(&fd, 1, timeoutMs) <= 0)
            return false;
        pumpPublishes();
    }
    return true;
}

bool MqttClient::sendPacket(quint8 header, const QByteArray &body)
{
    const QByteArray packet = char(header) + remainingLength(body.size()) + body;
    qsizetype sent = 0;
    while (sent < packet.size()) {
        const ssize_t n = ::send(m_socket, packet.constData() + sent, size_t(packet.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

int MqttClient::pumpPublishes()
{
    char chunk[65536];
    for (;;) {
        // Stops at the first would-block, closed connection or error alike; bytes already read
        // stay in m_in.
        const ssize_t n = ::recv(m_socket, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n <= 0)
            break;
        m_in.append(chunk, n);
    }
    int publishes = 0;
    qsizetype offset = 0;
    for (;;) {
        qsizetype length = 0;
        qsizetype at = offset + 1;
        int shift = 0;
        bool complete = false;
        // Decodes the remaining length from the byte after the header; running out of bytes leaves
        // complete false.
        while (at < m_in.size()) {
            const quint8 digit = quint8(m_in.at(at++));
            length |= qsizetype(digit & 0x7f) << shift;
            shift += 7;
            if (!(digit & 0x80)) {
                complete = true;
                break;
            }
        }
        // A packet whose length or body has not fully arrived stops the walk, and it stays in m_in
        // for the next call.
        if (!complete || m_in.size() - at < length)
            break;
        const quint8 type = quint8(m_in.at(offset)) >> 4;
        publishes += type == 3;
        m_pingAnswers += type == 13;
        offset = at + length;
    }
    // Drops only the whole packets walked above.
    m_in.remove(0, offset);
    return publishes;
}
