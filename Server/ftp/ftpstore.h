#pragma once

#include "uniquefd.h"

#include <QByteArray>

#include <functional>
#include <optional>

// The connection's view of the FILES folder: its current directory and every file operation.
// Every FTP path is normalised below "/" before it is mapped, and a path that passes through a
// symbolic link is refused, so nothing outside the folder can be reached.
// Operations return 0 or an errno value.
class FtpStore
{
public:
    enum class WriteMode { Replace, Append, Resume };

    // An open upload. A new file or a replacement is written under a partial name beside the
    // target ("." + name + ".partial", left out of listings) and takes the target's name only
    // when finish() is called after the last byte: an aborted upload never damages the old
    // file nor shows up as a complete one, and REST + STOR can continue it later.
    struct Upload {
        UniqueFd file;
        QByteArray partialPath;
        QByteArray targetPath;
    };

    explicit FtpStore(const QByteArray &rootFolder);

    // The current directory as PWD shows it ("/", "/docs").
    QByteArray currentDirectory() const;
    int changeDirectory(const QByteArray &request);

    // Normalised FTP path of a command argument, resolved against the current directory.
    QByteArray ftpPath(const QByteArray &argument) const;

    // Entries for which shown (when given) says false are left out.
    using NameFilter = std::function<bool(const QByteArray &name)>;
    int listing(const QByteArray &argument, bool namesOnly, QByteArray *text, const NameFilter &shown = {}) const;
    int fileSize(const QByteArray &argument, qint64 *size) const;
    int modificationTime(const QByteArray &argument, QByteArray *text) const;
    int checkFile(const QByteArray &argument) const;
    bool hasPartialUpload(const QByteArray &argument) const;
    int crc32(const QByteArray &argument, quint32 *crc) const;

    UniqueFd openForReading(const QByteArray &argument, qint64 *size, int *error) const;
    // Resume writes from `offset`, dropping whatever the file held beyond it: into the partial
    // upload when there is one, else into the file itself. Append adds to an existing file in
    // place; to a missing one it is a new upload.
    Upload openForWriting(const QByteArray &argument, WriteMode mode, qint64 offset, int *error) const;
    // Gives a completed upload its name; 0 or an errno value.
    static int finish(Upload &upload);
    // Drops an upload that cannot be completed: its partial file goes (a file appended to in
    // place stays as it is).
    static void discard(Upload &upload);
    // Removes the partial files of the top folder left alone for longer than maxAgeMs.
    void removeStalePartials(qint64 maxAgeMs) const;
    static bool isPartialUploadName(const QByteArray &name);

    int removeFile(const QByteArray &argument) const;
    int makeDirectory(const QByteArray &argument) const;
    int removeDirectory(const QByteArray &argument) const;
    int rename(const QByteArray &from, const QByteArray &to) const;

private:
    // Local path of a normalised FTP path; empty when a link lies on the way.
    QByteArray localPath(const QByteArray &normalisedPath) const;
    QByteArray locate(const QByteArray &argument) const { return localPath(ftpPath(argument)); }
    int statFile(const QByteArray &argument, struct stat *info) const;
    static UniqueFd openFileForWriting(const QByteArray &local, WriteMode mode, qint64 offset, int *error);
    int listDirectory(const QByteArray &path, bool isRoot, bool namesOnly, QByteArray *text,
                      const NameFilter &shown) const;
    static QByteArray partialPathOf(const QByteArray &local);

    QByteArray m_home;
    // Directory form with a trailing "/", as the directory resolution expects.
    QByteArray m_current = "/";
};
