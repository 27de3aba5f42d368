#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// Just enough MQTT 3.1.1 to compare with: connect, subscribe and publish at QoS 0 over a
// loopback socket, and read whole PUBLISH packets.
class TMqttPeer
{
public:
    ~TMqttPeer();
    static std::unique_ptr<TMqttPeer> connect(quint16 port, const QString &clientId);

    bool subscribe(const QString &topic);
    bool publish(const QString &topic, const QByteArray &payload);
    // The payload of the next PUBLISH, or none after timeoutMs. timeoutMs 0 only looks.
    std::optional<QByteArray> nextPublish(int timeoutMs);
    int descriptor() const { return m_fd; }

private:
    TMqttPeer() = default;
    bool sendPacket(quint8 type, const QByteArray &body);
    // One whole packet (type byte and body) from the buffer, if complete.
    std::optional<std::pair<quint8, QByteArray>> takePacket();
    bool receive(int timeoutMs);
    std::optional<std::pair<quint8, QByteArray>> waitPacket(int timeoutMs);

    int m_fd = -1;
    QByteArray m_in;
    quint16 m_packetId = 0;
};

// A mosquitto broker of this run's own on 127.0.0.1.
class TMosquitto
{
public:
    ~TMosquitto();
    static std::unique_ptr<TMosquitto> start(const QString &folder, QString *error);
    quint16 port() const { return m_port; }

private:
    TMosquitto() = default;
    int m_pid = -1;
    quint16 m_port = 0;
};
