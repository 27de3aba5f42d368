#pragma once

#include "gbk.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>

// String[n] on the wire: a length byte, then at most n GBK bytes. Filling cuts by bytes, so a
// double-byte character may be split at the end; the peer programs rely on exactly that cut.
template <int N>
struct WireString {
    static_assert(N > 0 && N < 256);
    static constexpr int capacity = N;

    std::uint8_t length;
    char data[N];

    // A length byte above the capacity is taken as the capacity.
    int size() const { return std::min<int>(length, N); }
    QByteArray bytes() const { return QByteArray(data, size()); }
    QString text() const { return gbk::decode(QByteArrayView(data, size())); }
    // The text to keep: without the half of a character that the capacity cut off.
    QString wholeText() const { return gbk::decodeWholeChars(QByteArrayView(data, size())); }
    bool isEmpty() const { return size() == 0; }

    void setBytes(QByteArrayView raw)
    {
        const int n = static_cast<int>(std::min<qsizetype>(raw.size(), N));
        // copy_n, not memcpy: an empty view may have no data pointer at all.
        std::copy_n(raw.data(), n, data);
        std::memset(data + n, 0, N - n);
        length = static_cast<std::uint8_t>(n);
    }
    void set(const QString &value) { setBytes(gbk::encode(value)); }

    // Copies between fields of different capacity: min(L, N) bytes.
    template <int M>
    void assign(const WireString<M> &other)
    {
        setBytes(QByteArrayView(other.data, other.size()));
    }
};

// Char[1048] with its separate length: at most 1047 bytes travel, but the length field may
// carry the full length of a longer stored text.
inline constexpr int kLongTextCapacity = 1048;
inline constexpr int kLongTextMaxBytes = 1047;

inline void setLongText(char (&content)[kLongTextCapacity], std::int32_t &length, QByteArrayView raw)
{
    const int n = static_cast<int>(std::min<qsizetype>(raw.size(), kLongTextMaxBytes));
    std::memset(content, 0, kLongTextCapacity);
    std::copy_n(raw.data(), n, content);
    length = n;
}

// As the server fills a long text from the database: the bytes are cut, the length is not.
inline void setStoredLongText(char (&content)[kLongTextCapacity], std::int32_t &length, QByteArrayView raw)
{
    setLongText(content, length, raw);
    length = static_cast<std::int32_t>(std::min<qsizetype>(raw.size(), INT32_MAX));
}

inline QByteArray longTextBytes(const char (&content)[kLongTextCapacity], std::int32_t length)
{
    return QByteArray(content, std::clamp(length, 0, kLongTextMaxBytes));
}

inline QString longText(const char (&content)[kLongTextCapacity], std::int32_t length)
{
    return gbk::decode(longTextBytes(content, length));
}
