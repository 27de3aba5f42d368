#pragma once

#include <QString>

#include <memory>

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
