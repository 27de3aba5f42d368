/*
 * Encrypts and decrypts byte strings with single DES in ECB mode, one 8-byte block at a time.
 * keySchedule turns the key into 16 round keys through makeKey, and runBlocks passes each whole
 * block through desData and joins the outputs. EncryStr pads the text with NUL bytes before
 * encrypting, and DESryStr strips trailing NULs after decrypting. The hex variants wrap these two,
 * and DESryStrHex turns each pair of digits into a byte through HexToInt.
 */
#include "descipher.h"

#include "desblock.h"

#include <algorithm>
#include <stdexcept>

namespace des {

namespace {

constexpr qsizetype blockSize = 8;

// Shorter keys are padded with NUL bytes; only the first 8 bytes count.
SubKeys keySchedule(QByteArrayView key)
{
    Block keyBlock{};
    // At most 8 bytes are copied and the rest of keyBlock stays zero, so a 3-byte key becomes
    // those 3 bytes followed by five NULs.
    for (qsizetype i = 0; i < std::min(key.size(), blockSize); ++i)
        keyBlock[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(key[i]);
    SubKeys subKey;
    makeKey(keyBlock, subKey);
    return subKey;
}

QByteArray runBlocks(TDesMode mode, QByteArrayView data, const SubKeys &subKey)
{
    QByteArray result;
    result.reserve(data.size());
    // A trailing partial block is dropped: 20 input bytes give two blocks and 16 output bytes.
    for (qsizetype at = 0; at + blockSize <= data.size(); at += blockSize) {
        Block input;
        for (std::size_t i = 0; i < input.size(); ++i)
            input[i] = static_cast<std::uint8_t>(data[at + static_cast<qsizetype>(i)]);
        Block output;
        desData(mode, input, output, subKey);
        result.append(reinterpret_cast<const char *>(output.data()), blockSize);
    }
    return result;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    throw std::invalid_argument("Error: not a Hex String");
}

} // namespace

QByteArray EncryStr(QByteArrayView text, QByteArrayView key)
{
    // Rejected because DESryStr strips every trailing NUL, so such a text could not come back
    // unchanged.
    if (!text.isEmpty() && text.back() == '\0')
        throw std::invalid_argument("Error: the last char is NULL char.");
    QByteArray padded = text.toByteArray();
    // Pads up to the next multiple of 8. A 5-byte text gets 3 NULs; an 8-byte text gets none,
    // because the outer % 8 turns 8 into 0.
    padded.append((blockSize - padded.size() % blockSize) % blockSize, '\0');
    return runBlocks(dmEncry, padded, keySchedule(key));
}

QByteArray DESryStr(QByteArrayView data, QByteArrayView key)
{
    QByteArray result = runBlocks(dmDESry, data, keySchedule(key));
    while (result.endsWith('\0'))
        result.chop(1);
    return result;
}

QByteArray EncryStrHex(QByteArrayView text, QByteArrayView key)
{
    return EncryStr(text, key).toHex();
}

QByteArray DESryStrHex(QByteArrayView hex, QByteArrayView key)
{
    QByteArray data;
    data.reserve(hex.size() / 2);
    // Steps through the digits in pairs. With 5 digits the loop stops at i = 4, so the last digit
    // is skipped; "3f" gives the byte 63.
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2)
        data.append(static_cast<char>(HexToInt(hex.sliced(i, 2))));
    return DESryStr(data, key);
}

std::int32_t HexToInt(QByteArrayView text)
{
    std::uint32_t value = 0;
    // Each digit shifts the value left by four bits, and the unsigned arithmetic wraps, so
    // "100000000" gives 0.
    for (char c : text)
        value = value * 16 + static_cast<std::uint32_t>(hexDigit(c));
    return static_cast<std::int32_t>(value);
}

} // namespace des
