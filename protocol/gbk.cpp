#include "gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace gbk {

QByteArray encode(QStringView text)
{
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

QString decode(QByteArrayView bytes)
{
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // A split lead byte at the very end is kept by the decoder as pending state; show it.
    if (!bytes.isEmpty() && wholeCharPrefix(bytes, bytes.size()) < bytes.size()
        && !text.endsWith(QChar::ReplacementCharacter))
        text.append(QChar::ReplacementCharacter);
    return text;
}

QString decodeWholeChars(QByteArrayView bytes)
{
    return decode(bytes.first(wholeCharPrefix(bytes, bytes.size())));
}

bool canEncode(QStringView text)
{
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    return !encoder.hasError() && decode(bytes) == text;
}

qsizetype wholeCharPrefix(QByteArrayView bytes, qsizetype maxBytes)
{
    const qsizetype limit = std::min(maxBytes, bytes.size());
    qsizetype i = 0;
    while (i < limit) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const qsizetype width = (lead >= 0x81 && lead <= 0xFE) ? 2 : 1;
        if (i + width > limit)
            break;
        i += width;
    }
    return i;
}

} // namespace gbk
