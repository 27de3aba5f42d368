// The record readers: the shared frame reader in both directions, and the server's own reader
// of a client connection, which gets the bytes through a socket as a client would send them.
#include "clientconnection.h"
#include "framing.h"
#include "streamwriter.h"

#include <QByteArrayView>

#include <cstring>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A ByteSource over a memory view whose reads are all or nothing. With 3 bytes left,
// readExact(buffer, 4) returns false and consumes nothing.
class MemorySource : public ByteSource
{
public:
    explicit MemorySource(QByteArrayView bytes)
        : m_rest(bytes)
    {
    }
    bool readExact(char *buffer, qsizetype n) override
    {
        if (n > m_rest.size())
            return false;
        std::memcpy(buffer, m_rest.data(), size_t(n));
        m_rest = m_rest.sliced(n);
        return true;
    }

private:
    QByteArrayView m_rest;
};

// Frames are read until readMessage reports anything but Ok. The volatile read of each record's
// last byte keeps the record's contents in use.
void readAllFrames(QByteArrayView bytes, Direction direction)
{
    MemorySource source(bytes);
    Message message;
    while (readMessage(source, direction, message) == ReadResult::Ok) {
        volatile char sink = message.record.isEmpty() ? 0 : message.record.back();
        (void)sink;
    }
}

// A socket pair stands in for a client. The writer shuts down its sending side so the reader sees
// the end of the stream. The inner block ends the connection before the writer is joined and its
// own end is closed.
void readThroughConnection(QByteArrayView bytes)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    std::thread writer([fd = ends[1], bytes] { writeAllThenClose(fd, bytes); });
    {
        ClientConnection connection(ends[0], QStringLiteral("fuzz"), 0);
        quint8 code = 0;
        QByteArray record;
        while (connection.readMessage(&code, &record) == ClientConnection::ReadResult::Message) {
        }
        connection.close();
    }
    writer.join();
    ::close(ends[1]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The same bytes go through both frame directions and then through a real connection.
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    readAllFrames(bytes, Direction::ToServer);
    readAllFrames(bytes, Direction::ToClient);
    readThroughConnection(bytes);
    return 0;
}
