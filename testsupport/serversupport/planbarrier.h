#pragma once

#include "testclient.h"

#include <QVector>

// Everything the server sends to client before it answers a request sent now: the answers to
// earlier requests and whatever other users' actions pushed to it. The barrier is a details
// request for a plan that cannot exist, answered by its own echo. *complete tells whether that
// echo came within timeoutMs.
QVector<Message> readToPlanBarrier(TestClient &client, int timeoutMs, bool *complete = nullptr);
