#pragma once

#include "records.h"

#include <QObject>
#include <QVector>

// ReceivedBoardMsg: received messages not yet read, oldest first, at most once per message id
// (generated notices, id 0, are each kept).
class UnreadMessages : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // False when a message with that id is queued already.
    bool add(const TCBMsg &message);
    // The message the reader shows, removed by id; false when it is not queued.
    bool take(int id, TCBMsg *message = nullptr);
    bool takeFirst(TCBMsg *message);
    bool contains(int id) const;
    const QVector<TCBMsg> &messages() const { return m_messages; }
    int count() const { return m_messages.size(); }
    void clear();

signals:
    void changed(int count);

private:
    QVector<TCBMsg> m_messages;
};
