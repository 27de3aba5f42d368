#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

// Runs the event loop until done() holds or a generous limit passes; returns done().
template <typename Condition>
bool processEventsUntil(Condition done, int limitMs = 10000)
{
    const QDeadlineTimer deadline(limitMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
