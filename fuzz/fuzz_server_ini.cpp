// The Server.ini reader: any bytes are read without harm, and a value set by the server is
// then read back as set.
#include "inifile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const IniFile ini(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    for (const char *key : {"ServerPort", "DBType", "Password", "FtpPort"}) {
        (void)ini.value(QStringLiteral("UserInfo"), QString::fromLatin1(key));
        (void)ini.intValue(QStringLiteral("Tuning"), QString::fromLatin1(key), 7);
    }
    const IniFile changed(ini.withValue(QStringLiteral("UserInfo"), QStringLiteral("FtpPort"), "2121"));
    if (changed.value(QStringLiteral("UserInfo"), QStringLiteral("FtpPort")) != QStringLiteral("2121"))
        std::abort();
    return 0;
}
