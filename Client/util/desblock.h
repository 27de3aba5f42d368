#pragma once

#include <array>
#include <cstdint>

// Single DES (FIPS 46-3) on one 8-byte block. Bit 1 of a block or key in the standard's
// numbering is the most significant bit of its first byte; key parity bits are ignored.
namespace des {

enum TDesMode { dmEncry = 0, dmDESry = 1 };

using Block = std::array<std::uint8_t, 8>;
using TKeyByte = std::array<std::uint8_t, 6>; // one 48-bit round key, most significant bit first
using SubKeys = std::array<TKeyByte, 16>; // round 1 first

// The 16 round keys of an 8-byte key.
void makeKey(const Block &key, SubKeys &subKey);

// One block operation; decipherment runs the round keys backwards.
void desData(TDesMode mode, const Block &input, Block &output, const SubKeys &subKey);

} // namespace des
