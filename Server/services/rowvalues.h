#pragma once

#include "records.h"

#include <QByteArray>
#include <QVariant>

class SqlDialect;

// Moving values between wire records and database columns. Texts travel as GBK bytes and are
// kept in the database as text; date-times travel as day counts and are kept as the engine's
// date-time values.
namespace rowvalues {

template <int N>
QVariant text(const WireString<N> &field)
{
    return field.text();
}

// The first n bytes of a long text (n cut to what the field holds), as a text value.
QVariant longText(const char (&content)[kLongTextCapacity], qsizetype n);

template <int N>
void setText(WireString<N> &field, const QVariant &value)
{
    field.set(value.toString());
}

// At most 1047 bytes are copied; the length is the stored text's full length in bytes.
void setLongText(char (&content)[kLongTextCapacity], Integer &length, const QVariant &value);

QVariant date(const SqlDialect &dialect, double wireDate);
double wireDate(const SqlDialect &dialect, const QVariant &value);

} // namespace rowvalues
