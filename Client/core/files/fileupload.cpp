/*
 * Builds the pieces of the shared-file upload window: the picker kind for an audience, the check
 * that gates registering, the comma-framed id list and the skAddFile record. buildFileRecord cuts
 * each text field by GBK bytes through wholeCharacters, so no character is split. It fills only
 * the department fields or only the person fields, to match the audience.
 */
#include "fileupload.h"

#include "gbk.h"
#include "listtext.h"
#include "wiredate.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>

namespace files {

namespace {

// Cut by GBK bytes at a character boundary, so no character is split.
QString wholeCharacters(const QString &text, int maxBytes)
{
    const QByteArray bytes = gbk::encode(text);
    return gbk::decode(QByteArrayView(bytes).first(gbk::wholeCharPrefix(bytes, maxBytes)));
}

} // namespace

int pickerTypeFor(int typeId)
{
    if (typeId == Everybody)
        return 0;
    // Persons and any unknown code both fall to 1.
    return typeId == Departments ? 3 : 1;
}

int checkFileUpload(bool transferring, int typeId, const QList<int> &toIds, const QString &trueFileName)
{
    // The checks run in this order, so a running transfer reports 146 even when recipients or the
    // file are also missing.
    if (transferring)
        return 146;
    if (typeId != Everybody && toIds.isEmpty())
        return 171;
    if (trueFileName.isEmpty())
        return 398;
    return 0;
}

QString idList(const QList<int> &ids)
{
    // An empty list returns an empty string rather than two bare commas.
    if (ids.isEmpty())
        return {};
    QStringList parts;
    for (int id : ids)
        parts.append(QString::number(id));
    return u',' + parts.join(u',') + u',';
}

QString storedFileName(const QDateTime &now)
{
    // The time is formatted as passed in, without conversion, so the caller decides which clock it
    // reads.
    return now.toString(QStringLiteral("yyyyMMddhhmmsszzz")) + u'p';
}

TCBFile buildFileRecord(int typeId, const QList<int> &toIds, const QString &toNames, const UploadedFile &file,
                        const QString &remark, int fromId, const QString &fromName, const QDateTime &now)
{
    TCBFile record{};
    record.Roles = typeId;
    // The name returned by util::attachmentName is cut to 50 GBK bytes.
    record.TrueFileName.set(wholeCharacters(util::attachmentName(file.trueFileName), 50));
    record.CreateFileName.set(file.createFileName);
    record.TheDate = toWireDate(now);
    record.FromID = fromId;
    record.FromName.set(wholeCharacters(fromName, 30));
    // Sizes above INT32_MAX are capped so they fit the 32-bit wire field instead of wrapping.
    record.FileSize = static_cast<qint32>(std::min<qint64>(file.fileSize, INT32_MAX));
    // For Everybody neither id list is filled; only the chosen audience's ids and names are set.
    if (typeId == Departments) {
        record.DeptIDs.set(idList(toIds));
        record.DeptNames.set(wholeCharacters(toNames, 255));
    } else if (typeId == Persons) {
        record.UserIDs.set(idList(toIds));
        record.UserNames.set(wholeCharacters(toNames, 255));
    }
    record.Remark.set(wholeCharacters(remark, kRemarkBytes));
    return record;
}

} // namespace files
