#pragma once

#include <QtGlobal>

// A TCP port on 127.0.0.1 that nothing listens on right now.
quint16 freeLoopbackPort();
// The same, at most 32767: the client's settings dialog accepts no higher port.
quint16 freeLowLoopbackPort();
