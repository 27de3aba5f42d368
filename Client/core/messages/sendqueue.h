#pragma once

#include "records.h"

#include <QObject>
#include <QTimer>
#include <QVector>

#include <functional>

namespace messages {

// Sends a message's records one after another with a pause after each, on a timer: the window
// stays responsive and nothing sleeps. Stops at the first record that cannot go out.
class SendQueue : public QObject
{
    Q_OBJECT

public:
    using Sender = std::function<bool(const TCBMsg &record)>;

    explicit SendQueue(Sender sender, QObject *parent = nullptr);

    void start(QVector<TCBMsg> records, int pauseMs);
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
    QVector<TCBMsg> m_records;
    int m_next = 0;
    bool m_running = false;
};

} // namespace messages
