/*
 * Maps FTP requests onto a folder of the local file system and answers each one with an errno
 * code, where 0 means success. Request paths are resolved against the current directory and
 * normalized by ftpPath(). localPath() then refuses embedded NUL bytes and any existing symbolic
 * link along the path before prefixing the home folder. Replacing uploads, and resumes of an
 * existing partial upload, are written to a hidden ".name.partial" file beside the target, which
 * finish() renames over the target and discard() deletes. Such files are left out of listings and
 * removed by removeStalePartials() once old enough. Reads and writes take shared and exclusive
 * flock locks without waiting, so a file in use reports EBUSY.
 */
#include "ftpstore.h"

#include "ftplisting.h"
#include "ftppaths.h"

#include <QList>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

// 1 MiB read buffer for the CRC computation.
constexpr qsizetype crcBufferSize = 1 << 20;

int lastError()
{
    // Falls back to EIO when errno is 0, so a failure is never reported as 0, the success value.
    return errno != 0 ? errno : EIO;
}

} // namespace

// m_home always ends with "/". localPath() and removeStalePartials() chop that slash off again.
FtpStore::FtpStore(const QByteArray &rootFolder)
    : m_home(rootFolder.endsWith('/') ? rootFolder : rootFolder + '/')
{
}

QByteArray FtpStore::currentDirectory() const
{
    // Normalizing on read gives "/" for the root and drops the trailing slash that m_current
    // keeps.
    return normalizeFtpPath(m_current);
}

int FtpStore::changeDirectory(const QByteArray &request)
{
    const QByteArray target = normalizeFtpPath(ResolveFtpDirectory(m_current, request));
    // The root is accepted without a check, so changing to it works even when the folder is
    // missing.
    if (target != "/") {
        struct stat info {};
        const QByteArray local = localPath(target);
        if (local.isEmpty())
            return EACCES;
        if (::stat(local.constData(), &info) != 0)
            return lastError();
        if (!S_ISDIR(info.st_mode))
            return ENOTDIR;
    }
    // m_current keeps a trailing slash so that ResolveFtpDirectory can append a relative request
    // directly. For example, "/a/" with "b" gives "/a/b".
    m_current = target == "/" ? target : target + '/';
    return 0;
}

QByteArray FtpStore::ftpPath(const QByteArray &argument) const
{
    return normalizeFtpPath(ResolveFtpDirectory(m_current, argument));
}

QByteArray FtpStore::localPath(const QByteArray &normalisedPath) const
{
    // A NUL byte would end the C string early at the system call, which would then name a
    // different file from the one checked.
    if (normalisedPath.contains('\0'))
        return {};
    const QByteArray local = MapFtpPath(normalisedPath, m_home);
    QByteArray walked = m_home;
    walked.chop(1);
    // Walks the path one name at a time with lstat, so a symbolic link at any level refuses the
    // whole path. For "/a/b/c" it checks home/a, then home/a/b, then home/a/b/c. The walk stops at
    // the first name that does not exist, which still lets new files and folders be named.
    for (const QByteArray &name : normalisedPath.split('/')) {
        if (name.isEmpty())
            continue;
        walked += '/' + name;
        struct stat info {};
        if (::lstat(walked.constData(), &info) != 0)
            break;
        if (S_ISLNK(info.st_mode))
            return {};
    }
    return local;
}

int FtpStore::statFile(const QByteArray &argument, struct stat *info) const
{
    const QByteArray local = locate(argument);
    if (local.isEmpty())
        return EACCES;
    // stat follows links here, but localPath() has already refused any link that existed along the
    // path.
    if (::stat(local.constData(), info) != 0)
        return lastError();
    return 0;
}

int FtpStore::checkFile(const QByteArray &argument) const
{
    struct stat info {};
    return statFile(argument, &info);
}

int FtpStore::fileSize(const QByteArray &argument, qint64 *size) const
{
    struct stat info {};
    if (const int error = statFile(argument, &info))
        return error;
    // Only regular files report a size. Directories and other file types give EISDIR.
    if (!S_ISREG(info.st_mode))
        return EISDIR;
    *size = info.st_size;
    return 0;
}

int FtpStore::modificationTime(const QByteArray &argument, QByteArray *text) const
{
    struct stat info {};
    if (const int error = statFile(argument, &info))
        return error;
    *text = ftpModificationTime(info.st_mtime);
    return 0;
}

int FtpStore::listing(const QByteArray &argument, bool namesOnly, QByteArray *text, const NameFilter &shown) const
{
    const QByteArray path = ftpPath(argument);
    const QByteArray local = localPath(path);
    if (local.isEmpty())
        return EACCES;
    struct stat info {};
    if (::stat(local.constData(), &info) != 0) {
        // A store whose FILES folder is missing simply looks empty.
        return path == "/" ? 0 : lastError();
    }
    if (S_ISDIR(info.st_mode))
        return listDirectory(local, path == "/", namesOnly, text, shown);
    // Takes the last name of the path. A file the filter hides reads as missing.
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    // An empty filter shows every name.
    if (shown && !shown(name))
        return ENOENT;
    *text = namesOnly ? name + "\r\n" : ftpListingLine(name, info, ::time(nullptr));
    return 0;
}

int FtpStore::listDirectory(const QByteArray &path, bool isRoot, bool namesOnly, QByteArray *text,
                            const NameFilter &shown) const
{
    DIR *directory = ::opendir(path.constData());
    if (directory == nullptr)
        return lastError();
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(directory))
        names.append(QByteArray(entry->d_name));
    ::closedir(directory);
    // Sorted bytewise, so listings come out in a stable order.
    std::sort(names.begin(), names.end());

    const time_t now = ::time(nullptr);
    for (const QByteArray &name : names) {
        const bool dotEntry = name == "." || name == "..";
        // Name-only listings leave out "." and "..". Full listings keep them.
        if (namesOnly && dotEntry)
            continue;
        // ".." of the root shows the root itself: nothing about the folder above is revealed.
        const QByteArray entryPath = path + '/' + (isRoot && name == ".." ? QByteArray(".") : name);
        struct stat info {};
        // lstat does not follow links, so symbolic links fail the next check and are never listed.
        // Sockets, devices and other non-directory, non-regular entries are skipped as well.
        if (::lstat(entryPath.constData(), &info) != 0)
            continue;
        if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode))
            continue;
        // Hidden partial uploads are never shown.
        if (S_ISREG(info.st_mode) && isPartialUploadName(name))
            continue;
        // The filter is never applied to "." and "..".
        if (shown && !dotEntry && !shown(name))
            continue;
        *text += namesOnly ? name + "\r\n" : ftpListingLine(name, info, now);
    }
    return 0;
}

int FtpStore::crc32(const QByteArray &argument, quint32 *crc) const
{
    int error = 0;
    qint64 size = 0;
    const UniqueFd file = openForReading(argument, &size, &error);
    if (!file.valid())
        return error;
    std::vector<char> buffer(crcBufferSize);
    // Calling crc32 with Z_NULL returns zlib's initial CRC value, which the loop then extends
    // chunk by chunk.
    uLong value = ::crc32(0L, Z_NULL, 0);
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
        // Interrupted reads are retried.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return lastError();
        if (got == 0)
            break;
        value = ::crc32(value, reinterpret_cast<const Bytef *>(buffer.data()), static_cast<uInt>(got));
    }
    *crc = static_cast<quint32>(value);
    return 0;
}

UniqueFd FtpStore::openForReading(const QByteArray &argument, qint64 *size, int *error) const
{
    const QByteArray local = locate(argument);
    if (local.isEmpty()) {
        *error = EACCES;
        return {};
    }
    // O_NOFOLLOW refuses a link at the final name at the moment of opening. fstat then checks the
    // file that was actually opened.
    UniqueFd file(::open(local.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!file.valid() || ::fstat(file.get(), &info) != 0) {
        *error = lastError();
        return {};
    }
    if (!S_ISREG(info.st_mode)) {
        *error = EISDIR;
        return {};
    }
    // Readers share the file; a writer replacing it at the same moment is kept out.
    if (::flock(file.get(), LOCK_SH | LOCK_NB) != 0) {
        *error = EBUSY;
        return {};
    }
    *size = info.st_size;
    return file;
}

FtpStore::Upload FtpStore::openForWriting(const QByteArray &argument, WriteMode mode, qint64 offset, int *error) const
{
    const QByteArray local = locate(argument);
    if (local.isEmpty()) {
        *error = EACCES;
        return {};
    }
    const QByteArray partial = partialPathOf(local);
    struct stat target {};
    const bool targetExists = ::stat(local.constData(), &target) == 0;
    if (targetExists && !S_ISREG(target.st_mode)) {
        *error = EISDIR;
        return {};
    }
    struct stat partialInfo {};
    const bool partialExists = ::lstat(partial.constData(), &partialInfo) == 0;
    // Append writes straight into an existing target, and Resume writes in place only when no
    // partial file exists. Replace always goes through the partial file. For example, a resume at
    // offset 1000 while a partial exists continues the partial at byte 1000.
    const bool inPlace = mode == WriteMode::Append ? targetExists : mode == WriteMode::Resume && !partialExists;
    // Appending to a missing target becomes a fresh upload through the partial file.
    if (mode == WriteMode::Append && !targetExists)
        mode = WriteMode::Replace;
    Upload upload;
    upload.file = openFileForWriting(inPlace ? local : partial, mode, offset, error);
    // Only partial-file uploads record their paths. An empty partialPath tells finish() and
    // discard() that the upload went straight to the target.
    if (upload.file.valid() && !inPlace) {
        upload.partialPath = partial;
        upload.targetPath = local;
    }
    return upload;
}

int FtpStore::finish(Upload &upload)
{
    // Closes the file first, then moves a partial upload over the target. rename replaces an
    // existing target in one step.
    upload.file.reset();
    if (upload.partialPath.isEmpty())
        return 0;
    return ::rename(upload.partialPath.constData(), upload.targetPath.constData()) == 0 ? 0 : lastError();
}

QByteArray FtpStore::partialPathOf(const QByteArray &local)
{
    const qsizetype slash = local.lastIndexOf('/');
    // For example, "/srv/a/b.txt" becomes "/srv/a/.b.txt.partial". With no slash, lastIndexOf
    // gives -1, so the prefix is empty and the whole name follows the dot.
    return local.left(slash + 1) + '.' + local.mid(slash + 1) + ".partial";
}

bool FtpStore::hasPartialUpload(const QByteArray &argument) const
{
    const QByteArray local = locate(argument);
    struct stat info {};
    return !local.isEmpty() && ::lstat(partialPathOf(local).constData(), &info) == 0;
}

void FtpStore::discard(Upload &upload)
{
    upload.file.reset();
    // In-place uploads keep whatever was written.
    if (!upload.partialPath.isEmpty())
        ::unlink(upload.partialPath.constData());
}

void FtpStore::removeStalePartials(qint64 maxAgeMs) const
{
    // Only the home folder itself is scanned, not its subfolders.
    const QByteArray folder = m_home.chopped(1);
    DIR *directory = ::opendir(folder.constData());
    if (directory == nullptr)
        return;
    const time_t now = ::time(nullptr);
    while (const dirent *entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (!isPartialUploadName(name))
            continue;
        const QByteArray path = folder + '/' + name;
        struct stat info {};
        // Age is measured in milliseconds since the last modification. With maxAgeMs 600000, a
        // file last written 11 minutes (660000 ms) ago is removed.
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode)
            && qint64(now - info.st_mtime) * 1000 > maxAgeMs)
            ::unlink(path.constData());
    }
    ::closedir(directory);
}

bool FtpStore::isPartialUploadName(const QByteArray &name)
{
    // Needs more than 9 bytes: the dot and ".partial" take 9, so at least one name byte must
    // remain.
    return name.size() > 9 && name.startsWith('.') && name.endsWith(".partial");
}

UniqueFd FtpStore::openFileForWriting(const QByteArray &local, WriteMode mode, qint64 offset, int *error)
{
    // O_CREAT without O_TRUNC keeps the existing content until the mode decides how much of it
    // goes.
    UniqueFd file(::open(local.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
    struct stat info {};
    if (!file.valid() || ::fstat(file.get(), &info) != 0) {
        *error = lastError();
        return {};
    }
    if (!S_ISREG(info.st_mode)) {
        *error = EISDIR;
        return {};
    }
    // Exclusive and non-blocking, so a reader or another writer holding the file makes this fail
    // with EBUSY.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        *error = EBUSY;
        return {};
    }
    // Resuming past the end of the file would leave a gap, so such an offset is refused.
    if (mode == WriteMode::Resume && offset > info.st_size) {
        *error = EINVAL;
        return {};
    }
    // Replace starts at 0, Append at the current end and Resume at the client's offset. For
    // example, a resume at 1000 of a 4000-byte file truncates it to 1000 and seeks there.
    const qint64 start = mode == WriteMode::Replace ? 0 : mode == WriteMode::Append ? info.st_size : offset;
    // Truncate only when something must go: on ext4 even a truncation to the current size
    // makes close() flush the whole upload to disk while the client waits.
    const bool mustTruncate = info.st_size > start;
    if ((mustTruncate && ::ftruncate(file.get(), start) != 0) || ::lseek(file.get(), start, SEEK_SET) != start) {
        *error = lastError();
        return {};
    }
    return file;
}

int FtpStore::removeFile(const QByteArray &argument) const
{
    const QByteArray local = locate(argument);
    if (local.isEmpty())
        return EACCES;
    return ::unlink(local.constData()) == 0 ? 0 : lastError();
}

int FtpStore::makeDirectory(const QByteArray &argument) const
{
    const QByteArray local = locate(argument);
    // Creating "/" reports EEXIST, and a refused path reports EACCES.
    if (local.isEmpty() || ftpPath(argument) == "/")
        return local.isEmpty() ? EACCES : EEXIST;
    return ::mkdir(local.constData(), 0755) == 0 ? 0 : lastError();
}

int FtpStore::removeDirectory(const QByteArray &argument) const
{
    const QByteArray local = locate(argument);
    // Removing the root is refused.
    if (local.isEmpty() || ftpPath(argument) == "/")
        return EACCES;
    return ::rmdir(local.constData()) == 0 ? 0 : lastError();
}

int FtpStore::rename(const QByteArray &from, const QByteArray &to) const
{
    const QByteArray source = locate(from);
    const QByteArray target = locate(to);
    if (source.isEmpty() || target.isEmpty() || ftpPath(from) == "/" || ftpPath(to) == "/")
        return EACCES;
    // A move never silently replaces another file.
    struct stat info {};
    if (::lstat(target.constData(), &info) == 0)
        return EEXIST;
    return ::rename(source.constData(), target.constData()) == 0 ? 0 : lastError();
}
