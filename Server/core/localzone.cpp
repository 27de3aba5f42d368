/*
 * Sets TZ to the system zone file only when TZ is not already set.
 */
#include "localzone.h"

#include <QByteArray>

void pinLocalTimeZone()
{
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
}
