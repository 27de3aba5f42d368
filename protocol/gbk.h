#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Every 8-bit text of the system (wire, database, old INI files, history file) is GBK,
// code page 936. Characters that GBK cannot hold become '?'.
namespace gbk {

QByteArray encode(QStringView text);

// Stateless: a field that ends inside a double-byte character decodes to U+FFFD for the
// broken byte instead of swallowing it or carrying it into the next call.
QString decode(QByteArrayView bytes);

// For keeping a received text: a double-byte character that a field's capacity cut in half
// at the end is dropped, so that the stored text does not end in a broken character.
QString decodeWholeChars(QByteArrayView bytes);

// True when every character of text survives a round trip through GBK.
bool canEncode(QStringView text);

// Length of the longest prefix of at most maxBytes bytes that does not end inside a
// double-byte character.
qsizetype wholeCharPrefix(QByteArrayView bytes, qsizetype maxBytes);

} // namespace gbk
