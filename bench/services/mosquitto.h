#pragma once

#include <QString>

#include <memory>

// A mosquitto broker of this run's own on 127.0.0.1.
class Mosquitto
{
public:
    ~Mosquitto();
    static std::unique_ptr<Mosquitto> start(const QString &folder, QString *error);
    quint16 port() const { return m_port; }

private:
    Mosquitto() = default;
    int m_pid = -1;
    quint16 m_port = 0;
};
