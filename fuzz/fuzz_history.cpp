// The message history writer: a message (its record from the input's first bytes) appended to
// a history file holding the rest of the input, as a cut or damaged file would. The result must
// end as a whole history.
#include "messagehistory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    QDir(folder.path()).removeRecursively();
    QDir().mkpath(folder.path());

    TCBMsg record{};
    const size_t recordBytes = std::min(size, sizeof record);
    std::memcpy(&record, data, recordBytes);
    MessageHistory history(folder.path(), QStringLiteral("fuzz"), 7);
    {
        QFile file(history.filePath());
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char *>(data) + recordBytes, qint64(size - recordBytes));
    }
    if (!history.append(historyMessageFrom(record)))
        std::abort();
    QFile written(history.filePath());
    if (!written.open(QIODevice::ReadOnly) || !written.readAll().trimmed().endsWith("</Log>"))
        std::abort();
    return 0;
}
