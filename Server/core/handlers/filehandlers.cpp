/*
 * Serves the shared-file register commands. Each handler resolves the acting user from the
 * session, works through a FileRegister inside a database run (runDatabase for reads,
 * writeDatabase for changes) and answers on the same session. Sharer and audience checks are made
 * against the stored entry, never against the client's copy. A refused request is logged and gets
 * no answer.
 */
#include "filehandlers.h"

#include "fileregister.h"
#include "listsender.h"
#include "numberedlist.h"
#include "servercontext.h"
#include "servicesupport.h"
#include "storeaccess.h"
#include "session.h"

#include <QDateTime>

FileHandlers::FileHandlers(ServerContext &context)
    : m_context(context)
{
}

void FileHandlers::registerWith(SessionDispatcher &dispatcher)
{
    auto handlers = dispatcher.handlersOf(*this);
    handlers.on<skFileList>(&FileHandlers::fileList);
    handlers.on<skAddFile>(&FileHandlers::addFile);
    handlers.on<skFileInfo>(&FileHandlers::fileInfo);
    handlers.on<skDelFile>(&FileHandlers::delFile);
}

void FileHandlers::fileList(Session &session) const
{
    const std::optional<Employee> me = session.actingUser();
    // Without a resolved acting user the command is dropped silently; the same holds in addFile
    // and fileInfo.
    if (!me)
        return;
    QList<TCBFile> files;
    // The register filters by the user's id and department, and the list is numbered from 0.
    services::runDatabase(m_context, [&](DbContext &db) { files = FileRegister(db).visibleTo(me->ID, me->BranchID); });
    sendNumberedList<skFileList>(session, files, 0,
                                      [](TCBSendFileList &item, const TCBFile &file) { item.CBFile = file; });
}

void FileHandlers::addFile(Session &session, TCBFile file) const
{
    const std::optional<Employee> me = session.actingUser();
    if (!me)
        return;
    // The sharer fields are overwritten from the acting user, whatever the client sent in them.
    file.FromID = me->ID;
    file.FromName.assign(me->Name);
    const QDateTime now = QDateTime::currentDateTime();
    std::optional<TCBFile> saved;
    services::writeDatabase(m_context, [&](DbContext &db) { saved = FileRegister(db).saveFor(me->ID, file, now); });
    // saveFor yields nothing when the entry being replaced is not this user's; only then is the
    // request refused.
    if (!saved) {
        services::logRefusal(session, skAddFile, QStringLiteral("not the sharer of file entry %1").arg(file.ID));
        return;
    }
    session.send<skAddFile>(*saved);
}

void FileHandlers::fileInfo(Session &session, const TCBFile &request) const
{
    const std::optional<Employee> me = session.actingUser();
    if (!me)
        return;
    std::optional<TCBFile> stored;
    services::runDatabase(m_context, [&](DbContext &db) { stored = FileRegister(db).read(request.ID); });
    // An id with no stored entry is not refused: the request itself goes back unchanged.
    TCBFile answer = request;
    if (stored) {
        if (stored->FromID != me->ID && !FileRegister::isSharedWith(*stored, me->ID, me->BranchID)) {
            services::logRefusal(session, skFileInfo,
                                 QStringLiteral("not in the audience of file entry %1").arg(request.ID));
            return;
        }
        // The line index is the asking client's own; it comes back as it went.
        answer = *stored;
        answer.StateIndex = request.StateIndex;
    }
    // Even this single answer waits the configured list pause.
    pauseFor(m_context.listPauseMs());
    session.send<skFileInfo>(answer);
}

void FileHandlers::delFile(Session &session, const TCBFile &request) const
{
    const int me = session.actingUserId();
    std::optional<TCBFile> stored;
    services::writeDatabase(m_context, [&](DbContext &db) {
        FileRegister fileRegister(db);
        stored = fileRegister.read(request.ID);
        // Reading and removing happen in one write transaction, so the ownership check and the
        // removal act on the same row.
        if (stored && stored->FromID == me)
            fileRegister.remove(request.ID);
    });
    // A missing entry is not refused; the request is echoed with empty file names.
    if (stored && stored->FromID != me) {
        services::logRefusal(session, skDelFile, QStringLiteral("not the sharer of file entry %1").arg(request.ID));
        return;
    }
    // The server removes the stored file itself: with the entry gone, nothing tells the store
    // any longer who owns it. The client still asks for it by these names, which its request
    // leaves empty.
    TCBFile echo = request;
    if (stored) {
        m_context.storeAccess()->removeIfUnnamed(stored->CreateFileName.text());
        echo.CreateFileName = stored->CreateFileName;
        echo.TrueFileName = stored->TrueFileName;
    }
    session.send<skDelFile>(echo);
}
