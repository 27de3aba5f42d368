#pragma once

#include <QByteArray>
#include <QString>

// Just enough MQTT 3.1.1 to put retained messages into a broker and to count what a
// subscriber receives: the same load as a login, spoken to a well-known server.
class MqttClient
{
public:
    ~MqttClient();

    bool connectTo(quint16 port, const QString &clientId);
    int descriptor() const { return m_socket; }

    bool publishRetained(const QString &topic, const QByteArray &payload);
    bool subscribe(const QString &filter);
    // Returns once the broker has handled everything sent before (a ping and its answer).
    bool ping(int timeoutMs);

    // Reads what is there without waiting; the number of PUBLISH packets it completed.
    int pumpPublishes();

private:
    bool sendPacket(quint8 header, const QByteArray &body);

    int m_socket = -1;
    QByteArray m_in;
    int m_pingAnswers = 0;
};
