#pragma once

#include <QString>

namespace ical {

// The address of a user's calendar feed: under `url` when the server gives one out, else
// http(s)://host:port.
QString feedAddress(const QString &url, const QString &host, int port, bool tls, const QString &token);

} // namespace ical
