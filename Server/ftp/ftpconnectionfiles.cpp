// The file commands of FtpConnection: listings, transfers and changes to the store.
#include "ftpconnection.h"

#include <QDateTime>

#include <cerrno>
#include <cstring>

namespace {

// LIST and NLST take "ls" options before the path; they change nothing here.
QByteArray withoutListOptions(const QByteArray &argument)
{
    // Example: "-la /pub" gives "/pub", "-a -l x" gives "x", and "-l" alone gives an empty path.
    QByteArray rest = argument.trimmed();
    while (rest.startsWith('-')) {
        const qsizetype space = rest.indexOf(' ');
        rest = space < 0 ? QByteArray() : rest.mid(space + 1).trimmed();
    }
    return rest;
}

} // namespace

void FtpConnection::list(const QByteArray &argument)
{
    sendListing(withoutListOptions(argument), false);
}

void FtpConnection::nlst(const QByteArray &argument)
{
    sendListing(withoutListOptions(argument), true);
}

// A user session may list only the root or a plain top-level name, and the listing shows only
// names that access->mayRead allows; the server's account gets an unfiltered listing. The text is
// built before any data connection is used, so a store error is answered on the control channel.
void FtpConnection::sendListing(const QByteArray &argument, bool namesOnly)
{
    QByteArray text;
    FtpStore::NameFilter shown;
    if (isUserSession()) {
        // userFileName sends its own refusal reply, so this only returns.
        if (m_store.ftpPath(argument) != "/" && !userFileName(argument))
            return;
        shown = [this](const QByteArray &name) { return m_config.access->mayRead(*m_sessionUser, name); };
    }
    if (const int error = m_store.listing(argument, namesOnly, &text, shown)) {
        replyError(error, argument);
        return;
    }
    runTransfer([&text](FtpTransfer &transfer) { return transfer.sendBytes(text); });
}

void FtpConnection::size(const QByteArray &argument)
{
    if (!mayRead(argument))
        return;
    qint64 bytes = 0;
    if (const int error = m_store.fileSize(argument, &bytes))
        replyError(error, argument);
    else
        reply(213, QByteArray::number(bytes));
}

void FtpConnection::mdtm(const QByteArray &argument)
{
    if (!mayRead(argument))
        return;
    QByteArray time;
    if (const int error = m_store.modificationTime(argument, &time))
        replyError(error, argument);
    else
        reply(213, time);
}

void FtpConnection::rest(const QByteArray &argument)
{
    bool ok = false;
    const qint64 offset = argument.trimmed().toLongLong(&ok);
    // Example: "REST 1000" sets the offset and replies 350; "REST -5" or "REST abc" gets 501 and
    // leaves the previous offset unchanged.
    if (!ok || offset < 0) {
        reply(501, "REST needs a byte offset.");
        return;
    }
    m_restartOffset = offset;
    reply(350, "Restarting at " + QByteArray::number(offset) + ". Send STORE or RETRIEVE.");
}

void FtpConnection::retr(const QByteArray &argument)
{
    if (!mayRead(argument))
        return;
    int error = 0;
    qint64 fileSize = 0;
    const UniqueFd file = m_store.openForReading(argument, &fileSize, &error);
    if (!file.valid()) {
        replyError(error, argument);
        return;
    }
    // An offset equal to the size is accepted and sends nothing. Example: for a 100-byte file, 100
    // passes and 101 gets 554.
    if (m_restartOffset > fileSize) {
        reply(554, "Restart offset beyond the end of the file.");
        return;
    }
    const qint64 offset = m_restartOffset;
    runTransfer([&](FtpTransfer &transfer) { return transfer.sendFile(file.get(), offset, fileSize); });
}

void FtpConnection::stor(const QByteArray &argument)
{
    // A nonzero REST turns STOR into a resume at that offset; APPE always appends.
    store(argument, m_restartOffset > 0 ? FtpStore::WriteMode::Resume : FtpStore::WriteMode::Replace);
}

void FtpConnection::appe(const QByteArray &argument)
{
    store(argument, FtpStore::WriteMode::Append);
}

void FtpConnection::store(const QByteArray &argument, FtpStore::WriteMode mode)
{
    // Order matters: name and rights first, then the store is opened, the bytes are received, and
    // finish gives the upload its name.
    if (argument.isEmpty()) {
        reply(501, "A file name is needed.");
        return;
    }
    if (!mayUpload(argument))
        return;
    m_store.removeStalePartials(m_config.limits.partialKeepMs);
    int error = 0;
    FtpStore::Upload upload = m_store.openForWriting(argument, mode, m_restartOffset, &error);
    if (!upload.file.valid()) {
        replyError(error, argument);
        return;
    }
    runTransfer([this, &upload](FtpTransfer &transfer) {
        const FtpTransfer::Result result = transfer.receiveFile(upload.file.get());
        if (result == FtpTransfer::Result::FileFailed) {
            // The bytes cannot be stored (a full disk): nothing to resume, and the part written
            // would only keep the disk full.
            noteWriteFailure(errno);
            FtpStore::discard(upload);
        }
        // A FileFailed upload was already discarded above; other unsuccessful results return
        // without finish or discard.
        if (result != FtpTransfer::Result::Done)
            return result;
        if (const int failure = FtpStore::finish(upload)) {
            log(QStringLiteral("cannot give an upload its name (%1)")
                    .arg(QString::fromLocal8Bit(std::strerror(failure))));
            return FtpTransfer::Result::FileFailed;
        }
        return result;
    });
}

void FtpConnection::noteWriteFailure(int error)
{
    int suppressed = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The empty key makes one shared limit for the whole store; when a line is let through, the
    // count the throttle held back is appended to it.
    if (!m_config.writeFailureLog->allow(QByteArray(), now, &suppressed))
        return;
    QString line = QStringLiteral("cannot store an upload (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
    if (suppressed > 0)
        line += QStringLiteral(" (and %1 more not logged)").arg(suppressed);
    log(line);
}

void FtpConnection::dele(const QByteArray &argument)
{
    if (!mayRemove(argument))
        return;
    if (const int error = m_store.removeFile(argument))
        replyError(error, argument);
    else
        reply(250, "File deleted.");
}

void FtpConnection::rnfr(const QByteArray &argument)
{
    if (!mayRemove(argument))
        return;
    if (const int error = m_store.checkFile(argument)) {
        replyError(error, argument);
        return;
    }
    // The source is stored only after the rights and existence checks pass; RNTO uses it up.
    m_renameFrom = argument;
    reply(350, "Ready for the new name.");
}

void FtpConnection::rnto(const QByteArray &argument)
{
    if (!m_renameFrom) {
        reply(503, "Send RNFR first.");
        return;
    }
    // Cleared before the rights check, so a refused or failed RNTO needs a fresh RNFR.
    const QByteArray from = *std::exchange(m_renameFrom, std::nullopt);
    if (!mayUpload(argument))
        return;
    if (const int error = m_store.rename(from, argument))
        replyError(error, argument);
    else
        reply(250, "Renamed.");
}

void FtpConnection::mkd(const QByteArray &argument)
{
    // User sessions never create or remove directories; refuseToUser has already replied 550.
    if (refuseToUser())
        return;
    if (const int error = m_store.makeDirectory(argument))
        replyError(error, argument);
    else
        reply(257, quotedPath(m_store.ftpPath(argument)) + " created.");
}

void FtpConnection::rmd(const QByteArray &argument)
{
    if (refuseToUser())
        return;
    if (const int error = m_store.removeDirectory(argument))
        replyError(error, argument);
    else
        reply(250, "Directory removed.");
}

void FtpConnection::xcrc(const QByteArray &argument)
{
    if (!mayRead(argument))
        return;
    quint32 crc = 0;
    // Every failure gives a plain 500 rather than a replyError mapping.
    if (m_store.crc32(argument, &crc) != 0) {
        reply(500, "file error");
        return;
    }
    // Example: a CRC of 0x1a2b is sent as "00001A2B".
    reply(213, QByteArray::number(crc, 16).toUpper().rightJustified(8, '0'));
}

void FtpConnection::noop(const QByteArray &)
{
    reply(200, "NOOP ok.");
}

void FtpConnection::quit(const QByteArray &)
{
    reply(221, "Goodbye.");
    // Set after the reply, so the goodbye is sent before the connection closes.
    m_closing = true;
}

void FtpConnection::help(const QByteArray &)
{
    reply(214, "Help is not implemented");
}

void FtpConnection::abor(const QByteArray &)
{
    // An ABOR during a transfer is reported by the control channel's checkInterrupt, so here there
    // is never a transfer running and only the data channel is dropped.
    m_data.reset();
    reply(225, "No transfer to abort.");
}

void FtpConnection::allo(const QByteArray &)
{
    reply(202, "No storage allocation necessary.");
}
