/*
 * Runs a private mosquitto process for one benchmark side. It writes the config into the given
 * folder, forks the broker on a free loopback port, and waits until it accepts an MQTT connection.
 * Destroying the object stops the process.
 */
#include "mosquitto.h"

#include "loopbackport.h"
#include "mqttpeer.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

std::unique_ptr<Mosquitto> Mosquitto::start(const QString &folder, QString *error)
{
    std::unique_ptr<Mosquitto> broker(new Mosquitto);
    broker->m_port = freeLoopbackPort();
    const QString configPath = QDir(folder).filePath(QStringLiteral("mosquitto.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write ") + configPath;
        return nullptr;
    }
    config.write(QStringLiteral("listener %1 127.0.0.1\nallow_anonymous true\nmax_connections -1\n"
                                "max_queued_messages 100000\npersistence false\n"
                                // As our server does: no delay for small packets, no log lines.
                                "set_tcp_nodelay true\nlog_dest none\n")
                     .arg(broker->m_port)
                     .toLatin1());
    config.close();
    const QByteArray path = configPath.toLocal8Bit();
    // The child replaces itself with mosquitto. If exec fails, it leaves with 127 through _exit,
    // running none of the parent's exit handlers.
    broker->m_pid = ::fork();
    if (broker->m_pid == 0) {
        ::execlp("mosquitto", "mosquitto", "-c", path.constData(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    // Up to 100 tries 50 ms apart, about five seconds plus connect time. Each probe connection
    // closes as soon as it has been tested.
    for (int i = 0; i < 100; ++i) {
        if (auto probe = MqttPeer::connect(broker->m_port, QStringLiteral("probe")))
            return broker;
        QThread::msleep(50);
    }
    *error = QStringLiteral("mosquitto did not start");
    // Returning null destroys broker, whose destructor stops the child that never answered.
    return nullptr;
}

Mosquitto::~Mosquitto()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}
