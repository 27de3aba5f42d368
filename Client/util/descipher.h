#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// DES string cipher for the remembered password: ECB, NUL padding, byte strings.
// Errors are thrown as std::invalid_argument with the texts below.
namespace des {

// Default of the DESKEY setting; only its first 8 characters take part.
inline constexpr char DefaultDESKEY[] = "QuibbleTorchPane";

// Throws "Error: the last char is NULL char." when text ends in a NUL byte.
QByteArray EncryStr(QByteArrayView text, QByteArrayView key);

// Whole 8-byte blocks only; trailing NUL bytes are removed from the result.
QByteArray DESryStr(QByteArrayView data, QByteArrayView key);

// EncryStr written as lowercase hexadecimal, two digits per byte.
QByteArray EncryStrHex(QByteArrayView text, QByteArrayView key);

// DESryStr of the bytes the hexadecimal text spells; a last odd digit is ignored.
// Throws "Error: not a Hex String" on any other character.
QByteArray DESryStrHex(QByteArrayView hex, QByteArrayView key);

// Value of a text of hexadecimal digits (either case), wrapping at 32 bits; empty gives 0.
std::int32_t HexToInt(QByteArrayView text);

} // namespace des
