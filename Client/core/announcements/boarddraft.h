#pragma once

#include "records.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

// What the announcement window shows and sends.
namespace announcements {

// Audience codes: the radio buttons carry them as tags.
enum Audience { Everybody = 0, Persons = 1, Departments = 3 };

inline constexpr int kTitleBytes = 100;
inline constexpr int kContentBytes = 1047;

// Which controls a window shows for its record and the user looking at it.
struct BoardView {
    bool isNew = true;
    bool radiosEnabled = true;
    bool recipientsRowVisible = true;
    bool sendVisible = true;
    bool deleteVisible = true;
    bool attachVisible = true;
};

// A new announcement (id ≤ 0) offers everything; an existing one fixes its audience; its
// publisher may change, resend or delete it, anybody else only reads it.
BoardView boardView(const TCBBoardMSG &board, int myId);

// What the user typed, as the send reads it from the controls.
struct BoardInput {
    QString whoName; // responsible person
    QString title;
    QString content;
    QDate hintDay;
};

// The text number that stops a send: 146 while a transfer runs, 147 for a blank title; else 0.
int checkSend(const BoardInput &input, bool transferring);

// ",5,12," for ids 5 and 12; empty for none.
QString toList(const QVector<int> &ids);

// The start of the reminder day, read back from "yyyy-mm-dd 00:00:00", else from
// "yyyy/mm/dd 00:00:00", else today at 00:00.
QDateTime reminderStart(const QDate &day, const QDate &today);

// The record to send: base keeps id, audience, recipients and attachment; the publisher, the
// texts (each cut to its field on whole characters, Length in GBK bytes) and the dates are filled.
TCBBoardMSG boardRecord(TCBBoardMSG base, const BoardInput &input, const Employee &me, const QDateTime &now);

// The text of a received record's memo: its first Length bytes, at most what the field holds.
QString boardContent(const TCBBoardMSG &board);

// A clean record for a new announcement.
TCBBoardMSG newBoard();

} // namespace announcements
