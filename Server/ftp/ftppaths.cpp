/*
 * Byte-string helpers that turn client FTP paths into store paths, with backslashes treated like
 * slashes. ResolveFtpDirectory combines a current directory with a change-directory request.
 * normalizeFtpPath folds the result into a canonical absolute form, and MapFtpPath prefixes the
 * home folder.
 */
#include "ftppaths.h"

#include <QList>

namespace {

QByteArray withSlashes(QByteArray text)
{
    return text.replace('\\', '/');
}

} // namespace

QByteArray MapFtpPath(const QByteArray &path, const QByteArray &home)
{
    const QByteArray localPath = withSlashes(path);
    QByteArray localHome = withSlashes(home);
    // A home of "/" leaves the path unchanged.
    if (localHome == "/")
        return localPath;
    if (localPath.isEmpty())
        return localHome;
    // Exactly one slash joins home and path. For example, home "/srv/ftp/" with "a/b" gives
    // "/srv/ftp/a/b", and with "/a" gives "/srv/ftp/a".
    if (localHome.endsWith('/'))
        localHome.chop(1);
    if (!localPath.startsWith('/'))
        localHome += '/';
    return localHome + localPath;
}

QByteArray ResolveFtpDirectory(const QByteArray &oldDirectory, const QByteArray &action)
{
    if (action == "../") {
        if (oldDirectory == "/")
            return oldDirectory;
        // Starts at size-2 to skip a trailing separator, so "/a/b/" yields "/a/". A directory with
        // no earlier separator yields "/".
        for (qsizetype i = oldDirectory.size() - 2; i >= 0; --i) {
            if (oldDirectory[i] == '/' || oldDirectory[i] == '\\')
                return oldDirectory.left(i + 1);
        }
        return "/";
    }
    if (action.startsWith('/') || action.startsWith('\\'))
        return action;
    return oldDirectory + action;
}

QByteArray normalizeFtpPath(const QByteArray &path)
{
    QList<QByteArray> names;
    for (const QByteArray &name : withSlashes(path).split('/')) {
        if (name.isEmpty() || name == ".")
            continue;
        // A ".." at the root is dropped, so "/../x" becomes "/x" and no path rises above the root.
        if (name == "..") {
            if (!names.isEmpty())
                names.removeLast();
            continue;
        }
        names.append(name);
    }
    return '/' + names.join('/');
}
