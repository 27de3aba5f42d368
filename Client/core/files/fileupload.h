#pragma once

#include "records.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The shared-file upload window's logic: audiences, checks and the record it registers.
namespace files {

// Audiences of a shared file (Roles): everybody, departments, chosen persons.
enum Audience { Persons = 1, Departments = 2, Everybody = 3 };

inline constexpr int kMaxRecipients = 16;
inline constexpr int kRemarkBytes = 255;

// The picker's tree kind for an audience: 0 for everybody, 3 (departments) for departments, 1 else.
int pickerTypeFor(int typeId);

// "发送": 146 while a transfer runs, 171 without recipients (unless everybody), 398 without an
// uploaded file; 0 to register.
int checkFileUpload(bool transferring, int typeId, const QList<int> &toIds, const QString &trueFileName);

// ",7,9," for the ids 7 and 9.
QString idList(const QList<int> &ids);

struct UploadedFile {
    QString trueFileName; // name on the uploader's disk, without folder
    QString createFileName; // name in the file store
    qint64 fileSize = 0;
};

// The stored name of a shared file: the local time "yyyyMMddhhmmsszzz" followed by "p".
QString storedFileName(const QDateTime &now);

// The record sent with skAddFile.
TCBFile buildFileRecord(int typeId, const QList<int> &toIds, const QString &toNames, const UploadedFile &file,
                        const QString &remark, int fromId, const QString &fromName, const QDateTime &now);

} // namespace files
