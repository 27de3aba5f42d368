#include "gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace gbk {

namespace {

// Opening a converter by name costs more than converting a record's texts, so each thread keeps
// one of each, reset before every use so that nothing carries over from the previous text.
QStringEncoder &encoder()
{
    thread_local QStringEncoder converter("GBK", QStringConverter::Flag::Stateless);
    converter.resetState();
    return converter;
}

QStringDecoder &decoder()
{
    thread_local QStringDecoder converter("GBK", QStringConverter::Flag::Stateless);
    converter.resetState();
    return converter;
}

} // namespace

QByteArray encode(QStringView text)
{
    return encoder().encode(text);
}

QString decode(QByteArrayView bytes)
{
    QString text = decoder().decode(bytes);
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
    // A converter of its own: the error count of a shared one is not cleared by a reset.
    QStringEncoder converter("GBK", QStringConverter::Flag::Stateless);
    const QByteArray bytes = converter.encode(text);
    return !converter.hasError() && decode(bytes) == text;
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
