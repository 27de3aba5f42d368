/*
 * Checks the des module's single-block cipher and its string and hex wrappers against published
 * vectors, an independent OpenSSL implementation and fixed expectations. blockFromHex and hexOf
 * convert between hex text and 8-byte blocks. cipherBlock builds the subkeys with makeKey before
 * it runs desData once. OpenSslDes loads OpenSSL's DES-ECB so that random blocks and NUL-padded
 * strings can be compared byte for byte. The DesStrings tests pin the wrapper rules: padding to
 * whole blocks, only eight key bytes counting, lowercase hex, refusing a trailing NUL, and how
 * HexToInt reads digits.
 */
#include "desblock.h"
#include "descipher.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <random>
#include <stdexcept>

namespace {

des::Block blockFromHex(const char *hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    // Value-initialised, so a hex string shorter than 16 digits leaves the remaining bytes zero.
    des::Block block{};
    std::copy(bytes.begin(), bytes.end(), block.begin());
    return block;
}

QByteArray hexOf(const des::Block &block)
{
    // toHex writes lowercase digits, which is why every expected vector here is lowercase.
    return QByteArray(reinterpret_cast<const char *>(block.data()), 8).toHex();
}

des::Block cipherBlock(des::TDesMode mode, const des::Block &key, const des::Block &input)
{
    des::SubKeys subKey;
    // The subkey schedule must exist before desData runs; one SubKeys serves both directions.
    des::makeKey(key, subKey);
    des::Block output;
    // dmEncry enciphers and dmDESry deciphers, as the round trips below show.
    des::desData(mode, input, output, subKey);
    return output;
}

// OpenSSL's DES, an implementation independent of ours; it lives in the legacy provider.
class OpenSslDes
{
public:
    // DES lives only in the legacy provider. Once any provider is loaded explicitly, OpenSSL no
    // longer loads the default one on its own, so both are loaded before DES-ECB is fetched from
    // the default library context.
    OpenSslDes()
        : m_legacy(OSSL_PROVIDER_load(nullptr, "legacy"))
        , m_default(OSSL_PROVIDER_load(nullptr, "default"))
        , m_cipher(EVP_CIPHER_fetch(nullptr, "DES-ECB", nullptr))
    {
    }
    // The cipher is released before the providers it came from are unloaded. Each provider is
    // unloaded only if its load succeeded.
    ~OpenSslDes()
    {
        EVP_CIPHER_free(m_cipher);
        if (m_default)
            OSSL_PROVIDER_unload(m_default);
        if (m_legacy)
            OSSL_PROVIDER_unload(m_legacy);
    }
    // The object owns provider and cipher handles, so a copy would release them twice.
    OpenSslDes(const OpenSslDes &) = delete;
    OpenSslDes &operator=(const OpenSslDes &) = delete;

    // Only the legacy provider and the fetched cipher are needed for DES-ECB; the default provider
    // is not checked.
    bool isValid() const { return m_legacy && m_cipher; }

    // ECB over whole blocks, no padding.
    QByteArray run(bool encrypt, QByteArrayView key8, QByteArrayView data) const
    {
        EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
        // One spare block gives EVP_CipherFinal_ex room to write. The result is then cut back to
        // the bytes actually written.
        QByteArray out(data.size() + 8, '\0');
        int written = 0;
        int finalWritten = 0;
        // Exactly eight bytes are read behind key8, so callers cut or NUL-pad the key first.
        const auto *key = reinterpret_cast<const unsigned char *>(key8.data());
        auto *outData = reinterpret_cast<unsigned char *>(out.data());
        // ECB takes no IV. With padding off, input whose length is not a multiple of 8 makes the
        // final step fail, and that shows up as a failed expectation, not an exception.
        const bool ok = EVP_CipherInit_ex2(ctx, m_cipher, key, nullptr, encrypt ? 1 : 0, nullptr) == 1
            && EVP_CIPHER_CTX_set_padding(ctx, 0) == 1
            && EVP_CipherUpdate(ctx, outData, &written, reinterpret_cast<const unsigned char *>(data.data()),
                                static_cast<int>(data.size()))
                == 1
            && EVP_CipherFinal_ex(ctx, outData + written, &finalWritten) == 1;
        EVP_CIPHER_CTX_free(ctx);
        EXPECT_TRUE(ok);
        out.resize(written + finalWritten);
        return out;
    }

private:
    OSSL_PROVIDER *m_legacy;
    OSSL_PROVIDER *m_default;
    EVP_CIPHER *m_cipher;
};

// Each byte is the low eight bits of one generator draw, so a fixed seed gives the same bytes on
// every run.
QByteArray randomBytes(std::mt19937 &random, qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (char &byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

} // namespace

// Three 16-digit lowercase hex strings: the key, the plaintext block, and the ciphertext that key
// must produce from it.
struct KnownAnswer {
    const char *key;
    const char *plain;
    const char *cipher;
};

class DesKnownAnswers : public testing::TestWithParam<KnownAnswer>
{};

// Checks both directions: enciphering the plaintext gives the ciphertext, and deciphering that
// ciphertext gives the plaintext back.
TEST_P(DesKnownAnswers, EnciphersAndDeciphersThePublishedVector)
{
    const des::Block key = blockFromHex(GetParam().key);
    const des::Block plain = blockFromHex(GetParam().plain);
    EXPECT_EQ(hexOf(cipherBlock(des::dmEncry, key, plain)), GetParam().cipher);
    EXPECT_EQ(hexOf(cipherBlock(des::dmDESry, key, blockFromHex(GetParam().cipher))), GetParam().plain);
}

// Validation vectors published for the standard (variable plaintext, variable key, and the
// modes-of-operation example), plus the textbook key/plaintext pair.
INSTANTIATE_TEST_SUITE_P(Published, DesKnownAnswers,
                         testing::Values(KnownAnswer{"0101010101010101", "8000000000000000", "95f8a5e5dd31d900"},
                                         KnownAnswer{"0101010101010101", "4000000000000000", "dd7f121ca5015619"},
                                         KnownAnswer{"0101010101010101", "0000000000000001", "166b40b44aba4bd6"},
                                         KnownAnswer{"8001010101010101", "0000000000000000", "95a8d72813daa94d"},
                                         KnownAnswer{"4001010101010101", "0000000000000000", "0eec1487dd8c26d5"},
                                         KnownAnswer{"1001010101010101", "0000000000000000", "d3746294ca6a6cf3"},
                                         KnownAnswer{"0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},
                                         KnownAnswer{"0e329232ea6d0d73", "8787878787878787", "0000000000000000"},
                                         KnownAnswer{"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"}));

// Compares 2000 random key and block pairs with OpenSSL, then deciphers our own output back to the
// plaintext.
TEST(DesAgainstOpenSsl, BlocksAgreeOnRandomKeysAndBlocks)
{
    const OpenSslDes openssl;
    ASSERT_TRUE(openssl.isValid()) << "OpenSSL's legacy provider with DES-ECB is not available";
    // A fixed seed, plus the key streamed in hex on failure, makes any mismatch reproducible.
    std::mt19937 random(46);
    for (int i = 0; i < 2000; ++i) {
        const QByteArray key = randomBytes(random, 8);
        const QByteArray plain = randomBytes(random, 8);
        des::Block keyBlock;
        des::Block plainBlock;
        std::copy(key.begin(), key.end(), keyBlock.begin());
        std::copy(plain.begin(), plain.end(), plainBlock.begin());
        const des::Block ours = cipherBlock(des::dmEncry, keyBlock, plainBlock);
        ASSERT_EQ(hexOf(ours), openssl.run(true, key, plain).toHex()) << key.toHex().toStdString();
        ASSERT_EQ(hexOf(cipherBlock(des::dmDESry, keyBlock, ours)), plain.toHex());
    }
}

// EncryStr must equal OpenSSL ECB over the text NUL-padded to whole blocks, under the key cut or
// NUL-padded to eight bytes; DESryStr must undo it.
TEST(DesAgainstOpenSsl, StringsAreNulPaddedEcbUnderTheFirstEightKeyBytes)
{
    const OpenSslDes openssl;
    ASSERT_TRUE(openssl.isValid());
    std::mt19937 random(81);
    for (int i = 0; i < 300; ++i) {
        QByteArray text = randomBytes(random, static_cast<qsizetype>(random() % 40));
        // EncryStr refuses text ending in NUL, so the last byte is replaced to keep each case
        // valid.
        if (text.endsWith('\0'))
            text.back() = 'x';
        // Key lengths from 0 to 11 cover empty, short, exactly eight and over-long keys.
        const QByteArray key = randomBytes(random, static_cast<qsizetype>(random() % 12));
        QByteArray paddedText = text;
        // Pads to the next multiple of 8: a 13-byte text gets 3 NULs to reach 16, and a 16-byte
        // text gets none.
        paddedText.append((8 - text.size() % 8) % 8, '\0');
        QByteArray key8 = key.left(8);
        // A 3-byte key gains 5 NULs. A longer key has already been cut to eight by left(8).
        key8.append(8 - key8.size(), '\0');
        const QByteArray expected = openssl.run(true, key8, paddedText);
        ASSERT_EQ(des::EncryStr(text, key), expected);
        ASSERT_EQ(des::DESryStr(expected, key), text);
    }
}

TEST(DesStrings, PublishedMultiBlockExampleInHex)
{
    // The 24 characters fill exactly three blocks, so no padding is added and the hex has 48
    // digits.
    EXPECT_EQ(des::EncryStrHex("Now is the time for all ", QByteArray::fromHex("0123456789abcdef")),
              "3fa40e8a984d48156a271787ab8883f9893d51ec4b563b53");
}

TEST(DesStrings, DefaultKeyGivesTheStoredPasswordForm)
{
    // Six bytes pad to one block, giving 16 hex digits. Deciphering drops the padding NULs again.
    EXPECT_EQ(des::EncryStrHex("secret", des::DefaultDESKEY), "798b895d003fbfa9");
    EXPECT_EQ(des::DESryStrHex("798b895d003fbfa9", des::DefaultDESKEY), "secret");
}

TEST(DesStrings, EmptyTextsStayEmpty)
{
    // Empty input gives empty output in both directions, with no padding block.
    EXPECT_EQ(des::EncryStrHex("", "key"), QByteArray());
    EXPECT_EQ(des::DESryStrHex("", "key"), QByteArray());
    EXPECT_EQ(des::EncryStr("", "key"), QByteArray());
}

TEST(DesStrings, LengthIsRoundedUpToWholeBlocks)
{
    // Pairs of text length and hex digits: 1 to 8 bytes give one block (16), 9 to 16 give two
    // (32), 17 give three (48). A text of exactly 8 bytes gets no extra block.
    const std::pair<qsizetype, qsizetype> cases[] = {{1, 16}, {7, 16}, {8, 16}, {9, 32}, {16, 32}, {17, 48}};
    for (const auto &[length, hexDigits] : cases)
        EXPECT_EQ(des::EncryStrHex(QByteArray(length, 'p'), des::DefaultDESKEY).size(), hexDigits) << length;
}

TEST(DesStrings, RoundTripKeepsEveryTextThatDoesNotEndInNul)
{
    // Embedded and leading NULs, high bytes and a 25-block text all survive. Only a trailing NUL
    // would be lost in the padding.
    const QByteArray texts[] = {
        "a",
        "password",
        "password1",
        QByteArray("a\0b", 3),
        QByteArray("\0\0x", 3),
        QByteArray("\xC4\xE3\xBA\xC3", 4),
        QByteArray(200, '\xFF'),
    };
    for (const QByteArray &text : texts) {
        const QByteArray hex = des::EncryStrHex(text, des::DefaultDESKEY);
        EXPECT_EQ(hex, hex.toLower());
        EXPECT_EQ(des::DESryStrHex(hex, des::DefaultDESKEY), text) << text.toHex().toStdString();
    }
}

TEST(DesStrings, TextEndingInNulIsRefused)
{
    try {
        des::EncryStrHex(QByteArray("abc\0", 4), "key");
        FAIL() << "no exception";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "Error: the last char is NULL char.");
    }
    // The raw form refuses a trailing NUL too, even when the text is a single NUL.
    EXPECT_THROW(des::EncryStr(QByteArray(1, '\0'), "key"), std::invalid_argument);
}

// Only the first eight key bytes count, and a shorter key acts as if NUL-padded to eight.
TEST(DesStrings, KeyRule)
{
    const QByteArray text = "remember me";
    EXPECT_EQ(des::EncryStr(text, "QuibbleTorchPane"), des::EncryStr(text, "QuibbleT"));
    EXPECT_EQ(des::EncryStr(text, "QuibbleTanything"), des::EncryStr(text, "QuibbleT"));
    EXPECT_EQ(des::EncryStr(text, "abc"), des::EncryStr(text, QByteArray("abc\0\0\0\0\0", 8)));
    EXPECT_EQ(des::EncryStr(text, ""), des::EncryStr(text, QByteArray(8, '\0')));
    EXPECT_NE(des::EncryStr(text, "QuibbleS"), des::EncryStr(text, "QuibbleT"));
}

TEST(DesStrings, HexDigitsOfEitherCaseAndOddLength)
{
    const QByteArray hex = des::EncryStrHex("password", des::DefaultDESKEY);
    EXPECT_EQ(des::DESryStrHex(hex.toUpper(), des::DefaultDESKEY), "password");
    // A lone trailing digit is ignored, so an odd-length string deciphers like its even-length
    // prefix.
    EXPECT_EQ(des::DESryStrHex(hex + "7", des::DefaultDESKEY), "password");
    try {
        // A single non-hex character makes the whole string refused.
        des::DESryStrHex("0g" + hex, des::DefaultDESKEY);
        FAIL() << "no exception";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "Error: not a Hex String");
    }
}

TEST(DesStrings, DecipheringIgnoresATrailingPartialBlockAndWrongKeysGoUnnoticed)
{
    const QByteArray data = des::EncryStr("password", "right");
    // Trailing bytes short of a whole block are dropped before deciphering.
    EXPECT_EQ(des::DESryStr(data + "abc", "right"), "password");
    // There is no integrity check: a wrong key yields different bytes, not an error.
    EXPECT_NE(des::DESryStr(data, "wrong"), "password");
}

TEST(DesStrings, HexToInt)
{
    // Digits may be either case and the empty string reads as 0. Eight digits fill a signed 32-bit
    // value, so ffffffff wraps to -1.
    const std::pair<const char *, std::int32_t> cases[] = {
        {"", 0}, {"0", 0}, {"9", 9}, {"ff", 255}, {"FF", 255}, {"aB", 171}, {"7fffffff", 0x7fffffff}, {"ffffffff", -1},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(des::HexToInt(text), value) << text;
    // A space or a sign is not a hex digit and is refused.
    EXPECT_THROW(des::HexToInt("12 "), std::invalid_argument);
    EXPECT_THROW(des::HexToInt("-1"), std::invalid_argument);
}
