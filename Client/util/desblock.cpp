/*
 * Implements the DES block cipher on 8-byte blocks. makeKey expands a 64-bit key into 16 round
 * keys of 48 bits. desData runs the initial permutation, 16 Feistel rounds with those keys and the
 * final permutation. Every bit rearrangement goes through permute with a 0-based table, reading
 * and writing bits most significant first within each byte. Round keys are taken in order for
 * dmEncry and in reverse for any other mode, so one key schedule serves both directions.
 */
#include "desblock.h"

#include <cstddef>
#include <utility>

namespace des {

namespace {

// The standard's tables are written with bit positions counted from 1; they are kept
// 0-based here, converted from the published values so that they read like the standard.
template <typename T, std::size_t N>
constexpr std::array<T, N> zeroBased(const int (&published)[N])
{
    // For example, published position 58 is stored as 57, which is byte 7, value 0x40, in bitAt's
    // numbering.
    std::array<T, N> table{};
    for (std::size_t i = 0; i < N; ++i)
        table[i] = static_cast<T>(published[i] - 1);
    return table;
}

// BitIP and BitCP each map the whole 64-bit block to 64 bits, at the start and end of desData.
constexpr auto BitIP = zeroBased<std::uint8_t>({
    58, 50, 42, 34, 26, 18, 10, 2,  60, 52, 44, 36, 28, 20, 12, 4,  62, 54, 46, 38, 30, 22,
    14, 6,  64, 56, 48, 40, 32, 24, 16, 8,  57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
    27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5,  63, 55, 47, 39, 31, 23, 15, 7,
});

constexpr auto BitCP = zeroBased<std::uint8_t>({
    40, 8,  48, 16, 56, 24, 64, 32, 39, 7,  47, 15, 55, 23, 63, 31, 38, 6,  46, 14, 54, 22,
    62, 30, 37, 5,  45, 13, 53, 21, 61, 29, 36, 4,  44, 12, 52, 20, 60, 28, 35, 3,  43, 11,
    51, 19, 59, 27, 34, 2,  42, 10, 50, 18, 58, 26, 33, 1,  41, 9,  49, 17, 57, 25,
});

// Expands 32 bits to 48, so some input bits appear twice; published bits 4 and 5, for example,
// each feed two outputs.
constexpr auto BitExp = zeroBased<std::int32_t>({
    32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11, 12, 13, 12, 13, 14, 15, 16, 17,
    16, 17, 18, 19, 20, 21, 20, 21, 22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1,
});

// Rearranges the 32 S-box output bits at the end of the round function.
constexpr auto BitPM = zeroBased<std::uint8_t>({
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25,
});

// Picks 56 of the key's 64 bits; positions 8, 16, ..., 64 appear nowhere, so those bits never
// affect the round keys.
constexpr auto BitPMC1 = zeroBased<std::uint8_t>({
    57, 49, 41, 33, 25, 17, 9,  1, 58, 50, 42, 34, 26, 18, 10, 2, 59, 51, 43, 35, 27, 19, 11, 3, 60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7, 62, 54, 46, 38, 30, 22, 14, 6, 61, 53, 45, 37, 29, 21, 13, 5, 28, 20, 12, 4,
});

// Picks 48 of the 56 rotated key bits for each round key.
constexpr auto BitPMC2 = zeroBased<std::uint8_t>({
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32,
});

// S1..S8, row-major: entry = row * 16 + column.
constexpr std::uint8_t sBox[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8, 14, 6,  11, 3,  4, 9, 7, 2,  13, 12, 0, 5, 10, 3,  13, 4,  7, 15, 2,  8, 14, 12, 0, 1, 10, 6, 9, 11, 5,
     0,  14, 7, 11, 10, 4,  13, 1, 5, 8, 12, 6,  9,  3, 2, 15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6, 7, 12, 0, 5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0, 8, 13, 3,  12, 9, 7, 5, 10, 6, 1, 13, 0,  11, 7, 4, 9, 1,  10, 14, 3, 5, 12, 2,  15, 8, 6,
     1, 4,  11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5,  9, 2, 6,  11, 13, 8, 1, 4, 10, 7,  9,  5, 0, 15, 14, 2,  3, 12},
    {13, 2,  8, 4, 6, 15, 11, 1, 10, 9, 3,  14, 5,  0, 12, 7, 1, 15, 13, 8, 10, 3,  7, 4,  12, 5,  6, 11, 0, 14, 9, 2,
     7,  11, 4, 1, 9, 12, 14, 2, 0,  6, 10, 13, 15, 3, 5,  8, 2, 1,  14, 7, 4,  10, 8, 13, 15, 12, 9, 0,  3, 5,  6, 11},
};

// Left rotation of both key halves per round; the counts sum to 28, so after round 16 each half is
// back where it started.
constexpr std::uint8_t bitDisplace[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// Bit n of a byte string is the bit of value 1 << (7 - n % 8) in byte n / 8.
bool bitAt(const std::uint8_t *bytes, int n)
{
    // For example, n = 10 reads byte 1, value 0x20.
    return (bytes[n / 8] >> (7 - n % 8)) & 1;
}

void setBit(std::uint8_t *bytes, int n)
{
    bytes[n / 8] |= static_cast<std::uint8_t>(1 << (7 - n % 8));
}

// Output bit i is input bit table[i]; the output is zeroed first.
template <typename T, std::size_t N>
void permute(const std::uint8_t *input, const std::array<T, N> &table, std::uint8_t *output)
{
    // (N + 7) / 8 bytes are cleared, such as 6 for the 48-entry tables; output must not overlap
    // input, which is why the callers below copy first.
    for (std::size_t i = 0; i < (N + 7) / 8; ++i)
        output[i] = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (bitAt(input, static_cast<int>(table[i])))
            setBit(output, static_cast<int>(i));
    }
}

void initPermutation(Block &data)
{
    // The copy is needed because permute clears and writes its output while it still reads the
    // input.
    const Block input = data;
    permute(input.data(), BitIP, data.data());
}

void conversePermutation(Block &data)
{
    const Block input = data;
    permute(input.data(), BitCP, data.data());
}

void expand(const std::uint8_t *in4, std::uint8_t *out6)
{
    permute(in4, BitExp, out6);
}

std::uint8_t si(int box, std::uint8_t group)
{
    // The row comes from the group's outer bits 5 and 0 and the column from bits 4 to 1; group 37
    // (100101) gives row 3, column 2, entry 50.
    const int row = ((group >> 4) & 2) | (group & 1);
    const int column = (group >> 1) & 0xF;
    return sBox[box][row * 16 + column];
}

void permutation(std::uint8_t *data4)
{
    std::uint8_t input[4] = {data4[0], data4[1], data4[2], data4[3]};
    permute(input, BitPM, data4);
}

void permutationChoose1(const Block &key, std::uint8_t *out7)
{
    permute(key.data(), BitPMC1, out7);
}

void permutationChoose2(const std::uint8_t *in7, TKeyByte &roundKey)
{
    permute(in7, BitPMC2, roundKey.data());
}

// A 28-bit half held right-aligned in 32 bits, rotated left within those 28 bits.
std::uint32_t cycleMove(std::uint32_t half, int count)
{
    // Bits rotated past bit 27 come back at the bottom, and the mask clears what was shifted above
    // it; count 1 on 0x8000000 gives 0x0000001.
    return ((half << count) | (half >> (28 - count))) & 0x0FFFFFFF;
}

// The round function f.
void encry(const std::uint8_t *right4, const TKeyByte &roundKey, std::uint8_t *out4)
{
    std::uint8_t expanded[6];
    expand(right4, expanded);
    // The six XORed bytes are packed into the low 48 bits, with the first byte highest.
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits = (bits << 8) | static_cast<std::uint8_t>(expanded[i] ^ roundKey[static_cast<std::size_t>(i)]);

    std::uint32_t joined = 0;
    for (int box = 0; box < 8; ++box) {
        // Box 0 takes the top six bits (shift 42) and box 7 the lowest (shift 0); each 4-bit
        // result is appended, so box 0 ends up in the top nibble.
        const auto group = static_cast<std::uint8_t>((bits >> (42 - 6 * box)) & 0x3F);
        joined = (joined << 4) | si(box, group);
    }
    // The result is written back big-endian, with byte 0 holding bits 31 to 24.
    for (int i = 0; i < 4; ++i)
        out4[i] = static_cast<std::uint8_t>(joined >> (24 - 8 * i));
    permutation(out4);
}

} // namespace

void makeKey(const Block &key, SubKeys &subKey)
{
    std::uint8_t chosen[7];
    permutationChoose1(key, chosen);
    std::uint64_t bits56 = 0;
    for (std::uint8_t byte : chosen)
        bits56 = (bits56 << 8) | byte;
    // The 56 chosen bits split into halves C (upper 28) and D (lower 28).
    auto c = static_cast<std::uint32_t>(bits56 >> 28) & 0x0FFFFFFF;
    auto d = static_cast<std::uint32_t>(bits56) & 0x0FFFFFFF;

    // Rotations accumulate: round 3 uses C and D rotated by 1 + 1 + 2 = 4.
    for (std::size_t round = 0; round < 16; ++round) {
        c = cycleMove(c, bitDisplace[round]);
        d = cycleMove(d, bitDisplace[round]);
        const std::uint64_t joined = (static_cast<std::uint64_t>(c) << 28) | d;
        std::uint8_t joinedBytes[7];
        // The rejoined 56 bits go back into seven bytes, the first holding bits 55 to 48, in the
        // order permutationChoose2 reads them.
        for (int i = 0; i < 7; ++i)
            joinedBytes[i] = static_cast<std::uint8_t>(joined >> (48 - 8 * i));
        permutationChoose2(joinedBytes, subKey[round]);
    }
}

void desData(TDesMode mode, const Block &input, Block &output, const SubKeys &subKey)
{
    // All work happens in output after this copy, so input and output may be the same block.
    output = input;
    initPermutation(output);
    std::uint8_t *left = output.data();
    std::uint8_t *right = output.data() + 4;

    for (std::size_t round = 0; round < 16; ++round) {
        // Decryption walks the round keys from 15 down to 0.
        const TKeyByte &roundKey = subKey[mode == dmEncry ? round : 15 - round];
        std::uint8_t f[4];
        encry(right, roundKey, f);
        // In each round, the new left is the old right, and the new right is the old left XOR
        // f(old right).
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t newRight = left[i] ^ f[i];
            left[i] = right[i];
            right[i] = newRight;
        }
    }
    // Undoes the exchange of the last round before the final permutation, so the halves go in as
    // right then left.
    for (int i = 0; i < 4; ++i)
        std::swap(left[i], right[i]);
    conversePermutation(output);
}

} // namespace des
