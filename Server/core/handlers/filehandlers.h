#pragma once

#include "records.h"
#include "sessiondispatcher.h"

class ServerContext;
class Session;

// The shared-file register: the list of entries visible to the user (numbered from 0),
// registering or replacing an entry, one entry's details, and the deletion. Details are for
// the sharer and the audience; replacing and deleting for the sharer.
class FileHandlers : public CommandFamily
{
public:
    explicit FileHandlers(ServerContext &context);

    void registerWith(SessionDispatcher &dispatcher) override;

private:
    void fileList(Session &session) const;
    void addFile(Session &session, TCBFile file) const;
    void fileInfo(Session &session, const TCBFile &request) const;
    void delFile(Session &session, const TCBFile &request) const;

    ServerContext &m_context;
};
