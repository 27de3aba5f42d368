/*
 * Builds a calendar feed address from the trimmed url, or from scheme, host and port when the url
 * is empty. Trailing slashes are dropped, then "/calendar/<token>.ics" is appended.
 */
#include "feedaddress.h"

#include <QUrl>

QString ical::feedAddress(const QString &url, const QString &host, int port, bool tls, const QString &token)
{
    QString base = url.trimmed();
    if (base.isEmpty()) {
        QUrl address;
        address.setScheme(tls ? QStringLiteral("https") : QStringLiteral("http"));
        address.setHost(host);
        address.setPort(port);
        base = address.toString();
    }
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/calendar/") + token + QStringLiteral(".ics");
}
