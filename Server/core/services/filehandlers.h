#pragma once

#include "records.h"
#include "sessiondispatcher.h"

class TServerContext;
class TSession;

// The shared-file register: the list of entries visible to the user (numbered from 0),
// registering or replacing an entry, one entry's details, and the deletion. Details are for
// the sharer and the audience; replacing and deleting for the sharer.
class TFileHandlers : public TCommandFamily
{
public:
    explicit TFileHandlers(TServerContext &context);

    void registerWith(TSessionDispatcher &dispatcher) override;

private:
    void fileList(TSession &session) const;
    void addFile(TSession &session, TCBFile file) const;
    void fileInfo(TSession &session, const TCBFile &request) const;
    void delFile(TSession &session, const TCBFile &request) const;

    TServerContext &m_context;
};
