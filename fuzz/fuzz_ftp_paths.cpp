// FTP path handling: whatever the client sends, a normalised path stays below "/" and the
// local path stays inside the home folder.
#include "ftppaths.h"

#include <QByteArrayList>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\n');
    const QByteArray current = normalizeFtpPath(split < 0 ? QByteArray("/") : bytes.left(split));
    const QByteArray request = split < 0 ? bytes : bytes.mid(split + 1);

    const QByteArray path = normalizeFtpPath(ResolveFtpDirectory(current == "/" ? current : current + '/', request));
    if (!path.startsWith('/') || path.contains("//") || (path.size() > 1 && path.endsWith('/')))
        std::abort();
    for (const QByteArray &name : path.split('/')) {
        if (name == ".." || name == ".")
            std::abort();
    }
    const QByteArray home = "/srv/FILES/";
    const QByteArray local = MapFtpPath(path, home);
    if (!local.startsWith("/srv/FILES"))
        std::abort();
    return 0;
}
