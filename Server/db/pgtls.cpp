/*
 * Turns the two TLS settings into a connect-option suffix, rejecting any value that could reach
 * past its own option.
 */
#include "pgtls.h"

#include <QStringList>

namespace pgtls {

QString connectOptions(const QString &sslMode, const QString &rootCertFile, QString *error)
{
    static const QStringList modes{QStringLiteral("disable"),   QStringLiteral("allow"),
                                   QStringLiteral("prefer"),    QStringLiteral("require"),
                                   QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    QString options;
    if (!sslMode.isEmpty()) {
        // The mode must match one of the six names exactly, including case.
        if (!modes.contains(sslMode)) {
            *error = QStringLiteral("SSLMode must be one of ") + modes.join(QStringLiteral(", "));
            // An empty result alone cannot tell a failure from no settings; only *error can.
            return {};
        }
        options += QStringLiteral(";sslmode=") + sslMode;
    }
    if (!rootCertFile.isEmpty()) {
        // The driver turns every ";" into a blank; inside quotes libpq takes \' and \\ literally.
        if (rootCertFile.contains(u';')) {
            *error = QStringLiteral("SSLRootCert must not contain \";\"");
            return {};
        }
        QString quoted = rootCertFile;
        // Backslashes are doubled first so that those added before quotes are not doubled again:
        // C:\a'b becomes 'C:\\a\'b'.
        quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
            .replace(QStringLiteral("'"), QStringLiteral("\\'"));
        options += QStringLiteral(";sslrootcert='") + quoted + u'\'';
    }
    return options;
}

} // namespace pgtls
