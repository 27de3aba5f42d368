#pragma once

#include <QString>

// The TLS part of a PostgreSQL connection's options, from the [PostgreSQL] keys SSLMode and
// SSLRootCert.
namespace pgtls {

// ";sslmode=...;sslrootcert='...'" for the driver's connect options, empty when both are empty.
// A mode libpq does not know, or a file name the options cannot carry, sets *error instead:
// the settings must not be able to add options of their own.
QString connectOptions(const QString &sslMode, const QString &rootCertFile, QString *error);

} // namespace pgtls
