#pragma once

#include <QString>

// A socket bound to port on every local IPv4 address: SOCK_STREAM sockets also listen (and may
// rebind a port that a stopped server left in TIME_WAIT). -1, with the system's text in *error,
// when the port cannot be opened.
int openServerSocket(int type, quint16 port, QString *error);
