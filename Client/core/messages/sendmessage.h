#pragma once

#include "records.h"

#include <QDateTime>
#include <QString>
#include <QVector>

// What the message window holds while a message is written, and the records it sends.
namespace messages {

// Audience codes of a message.
enum Audience { Everybody = 0, Persons = 1, Departments = 3 };

inline constexpr int kTitleBytes = 100;
inline constexpr int kContentBytes = 255;
inline constexpr int kSenderBytes = 40;
inline constexpr int kTrueFileNameBytes = 50;
inline constexpr int kFileNameBytes = 30;

struct MessageDraft {
    int typeId = Persons;
    QVector<int> roomInfo; // chosen user or department ids, at most 16
    QString recipientsText; // what the recipients box shows
    QString title;
    QString content;
    QString trueFileName;
    QString fileName;
};

// Whether "所有人" is offered, and whether the user may send at all (SendID 0 may not).
inline bool mayChooseEverybody(int sendId)
{
    return sendId == 3;
}
inline bool maySend(int sendId)
{
    return sendId != 0;
}

// The text number that stops the send (146 while the attachment or another transfer is on its
// way, 170 no title, 171 no recipient), or 0. The title is not trimmed: one space is a title.
int checkDraft(const MessageDraft &draft, bool transferring = false);

// The longest start of text that fits into maxBytes GBK bytes without splitting a character.
QString fitBytes(const QString &text, int maxBytes);

// One record per recipient id (toObj set), or one record for everybody; sender's name, now,
// title, content, audience and attachment filled, every text cut to its field on whole characters.
QVector<TCBMsg> messageRecords(const MessageDraft &draft, const QString &senderName, const QDateTime &now);

// The pause after each record: 100 ms after the one for everybody, 30 ms between the others.
inline int pauseAfter(const MessageDraft &draft)
{
    return draft.typeId == Everybody ? 100 : 30;
}

} // namespace messages
