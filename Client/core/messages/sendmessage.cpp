/*
 * Validates a message draft, trims texts to GBK byte limits and expands a draft into wire records.
 * Each text field is filled through setWhole, which keeps the longest whole-character GBK prefix
 * that fits the field's size N. One record is built and then copied once per recipient, with only
 * toObj changed.
 */
#include "sendmessage.h"

#include "gbk.h"
#include "wiredate.h"

#include <cstring>

namespace messages {

int checkDraft(const MessageDraft &draft, bool transferring)
{
    // Sent now, the message would name a file the store does not hold yet.
    if (transferring)
        return 146;
    if (draft.title.isEmpty())
        return 170;
    if (draft.typeId != Everybody && draft.recipientsText.isEmpty())
        return 171;
    return 0;
}

QString fitBytes(const QString &text, int maxBytes)
{
    const QByteArray bytes = gbk::encode(text);
    // Text that already fits is returned as it is, without the encode-decode round trip.
    if (bytes.size() <= maxBytes)
        return text;
    return gbk::decode(bytes.left(gbk::wholeCharPrefix(bytes, maxBytes)));
}

namespace {

template <int N>
void setWhole(WireString<N> &field, const QString &text)
{
    const QByteArray bytes = gbk::encode(text);
    field.setBytes(QByteArrayView(bytes).first(gbk::wholeCharPrefix(bytes, N)));
}

} // namespace

QVector<TCBMsg> messageRecords(const MessageDraft &draft, const QString &senderName, const QDateTime &now)
{
    TCBMsg record;
    // Zeroing first leaves unused bytes, and toObj in the everybody record, at 0.
    std::memset(&record, 0, sizeof record);
    setWhole(record.FromObj, senderName);
    record.SendDateTime = toWireDate(now);
    setWhole(record.Title, draft.title);
    setWhole(record.Content, draft.content);
    record.TypeID = draft.typeId;
    setWhole(record.TrueFileName, draft.trueFileName);
    setWhole(record.FileName, draft.fileName);
    if (draft.typeId == Everybody)
        return {record};
    QVector<TCBMsg> records;
    // A draft not for everybody with an empty roomInfo gives an empty vector.
    for (int id : draft.roomInfo) {
        record.toObj = id;
        records.append(record);
    }
    return records;
}

} // namespace messages
