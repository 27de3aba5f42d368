#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

// Just enough MQTT 3.1.1 to compare with a broker: connect, subscribe and publish at QoS 0 over
// a loopback socket, and read whole packets.
class MqttPeer
{
public:
    ~MqttPeer();
    MqttPeer(const MqttPeer &) = delete;
    MqttPeer &operator=(const MqttPeer &) = delete;

    // Connected and accepted by the broker, or null.
    static std::unique_ptr<MqttPeer> connect(quint16 port, const QString &clientId);
    // Connected with the CONNECT sent; the broker's answer is left unread (a load waits for
    // nothing it does not measure).
    static std::unique_ptr<MqttPeer> open(quint16 port, const QString &clientId);

    // Returns once the broker acknowledged.
    bool subscribe(const QString &topic);
    bool sendSubscribe(const QString &topic);
    bool publish(const QString &topic, const QByteArray &payload);
    bool publishRetained(const QString &topic, const QByteArray &payload);
    // Returns once the broker has handled everything sent before (a ping and its answer).
    bool ping(int timeoutMs);

    // The payload of the next PUBLISH, or none after timeoutMs. timeoutMs 0 only looks.
    std::optional<QByteArray> nextPublish(int timeoutMs);
    // Reads what is there without waiting; the number of PUBLISH packets it completed.
    int pumpPublishes();

    int descriptor() const { return m_fd; }

private:
    // A packet's first byte and its body, valid until the next read.
    struct Packet {
        quint8 header;
        QByteArrayView body;
    };

    MqttPeer() = default;
    bool sendPacket(quint8 header, const QByteArray &body);
    std::optional<Packet> takePacket();
    std::optional<Packet> waitPacket(int timeoutMs);
    // Drops the packets already taken, so that the buffer holds only unread bytes.
    void compact();
    bool receive(int timeoutMs);
    void receiveAvailable();

    int m_fd = -1;
    QByteArray m_in;
    qsizetype m_taken = 0;
    quint16 m_packetId = 0;
    int m_pingAnswers = 0;
};
