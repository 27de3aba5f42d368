#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace messages {

// Sends a window's records one after another with a pause after each, on a timer: the window
// stays responsive and nothing sleeps. Stops at the first record that cannot go out.
class SendQueue : public QObject
{
    Q_OBJECT

public:
    // Sends the record at that index; false when it could not go out.
    using Sender = std::function<bool(int index)>;

    explicit SendQueue(Sender sender, QObject *parent = nullptr);

    void start(int count, int pauseMs);
    bool isRunning() const { return m_running; }

signals:
    // Every record went out and the last pause is over.
    void finished();
    // Records [0, sent) went out; the one at sent could not.
    void failed(int sent);

private:
    void sendNext();

    Sender m_sender;
    QTimer m_pause;
    int m_count = 0;
    int m_next = 0;
    bool m_running = false;
};

} // namespace messages
