/*
 * Converts wire fields to database values and back: long texts through GBK with their byte count
 * clamped, and dates through the dialect's date-time form.
 */
#include "rowvalues.h"

#include "gbk.h"
#include "sqldialect.h"
#include "wiredate.h"

#include <algorithm>

namespace rowvalues {

QVariant longText(const char (&content)[kLongTextCapacity], qsizetype n)
{
    // Example: an n of -5 reads no bytes, and an n above kLongTextMaxBytes reads only that many.
    const qsizetype used = std::clamp<qsizetype>(n, 0, kLongTextMaxBytes);
    return gbk::decode(QByteArrayView(content, used));
}

void setLongText(char (&content)[kLongTextCapacity], Integer &length, const QVariant &value)
{
    setStoredLongText(content, length, gbk::encode(value.toString()));
}

QVariant date(const SqlDialect &dialect, double wireDate)
{
    return dialect.dateTimeValue(fromWireDate(wireDate));
}

double wireDate(const SqlDialect &dialect, const QVariant &value)
{
    const QDateTime when = dialect.dateTimeFrom(value);
    return when.isValid() ? toWireDate(when) : 0.0;
}

} // namespace rowvalues
