/*
 * Tests lookups of numbered texts by a language base plus an offset, over the four language bases.
 * The tests cover that each base holds every required offset and that some words are the same in
 * every language. They also check that texts sent over the wire encode in GBK and that state menu
 * captions match presence texts. The rest check exact agreed wordings, the base chosen for a
 * system language id, and that lookups which miss return an empty string.
 */
#include "gbk.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <array>
#include <ostream>
#include <string>
#include <utility>

namespace {

using texts::English;
using texts::Japanese;
using texts::SimplifiedChinese;
using texts::TraditionalChinese;

// Every text number that the server and the client show, send or compare.
constexpr std::array kRequiredTexts{
    1,   2,   3,   4,   5,   6,   7,   8,   10,  13,  14,  20,  21,  22,  23,  24,  25,  26,  28,  29,  30,  33,  34,
    35,  36,  37,  38,  39,  40,  41,  42,  43,  45,  46,  47,  48,  51,  52,  53,  54,  55,  56,  57,  61,  63,  64,
    67,  68,  70,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,  83,  86,  87,  88,  89,  90,  91,  92,  93,  94,
    95,  96,  97,  98,  99,  100, 102, 103, 104, 105, 106, 107, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122,
    123, 124, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146,
    147, 149, 150, 152, 153, 154, 155, 156, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 169, 170, 171, 172, 173,
    175, 178, 179, 183, 184, 185, 186, 187, 188, 189, 190, 193, 194, 195, 196, 200, 201, 202, 203, 204, 205, 206, 207,
    208, 209, 230, 233, 234, 235, 236, 237, 240, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255, 257,
    258, 259, 263, 264, 265, 266, 267, 268, 269, 270, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280, 281, 282, 283,
    284, 285, 286, 287, 288, 289, 290, 291, 292, 293, 294, 295, 296, 297, 298, 299, 300, 302, 303, 304, 305, 306, 307,
    308, 309, 310, 314, 316, 317, 318, 319, 320, 321, 322, 323, 324, 325, 326, 327, 328, 329, 330, 331, 332, 333, 334,
    335, 336, 337, 338, 339, 340, 341, 342, 343, 344, 345, 346, 347, 348, 349, 350, 351, 352, 353, 354, 355, 356, 357,
    358, 359, 360, 361, 362, 363, 364, 365, 366, 389, 390, 391, 392, 393, 395, 396, 398,
};

// The four bases that the parameterised suites run over; a text is addressed by one of these plus
// an offset n.
constexpr std::array<int, 4> kBases{SimplifiedChinese, English, TraditionalChinese, Japanese};

class EveryLanguage : public testing::TestWithParam<int>
{};

// Each instance is named after its base number in decimal.
INSTANTIATE_TEST_SUITE_P(Texts, EveryLanguage, testing::ValuesIn(kBases),
                         [](const testing::TestParamInfo<int> &info) { return std::to_string(info.param); });

TEST_P(EveryLanguage, HoldsEveryRequiredText)
{
    QStringList missing;
    // Reports every missing offset in one failure, not only the first.
    for (int n : kRequiredTexts) {
        if (!texts::hasText(GetParam(), n))
            missing << QString::number(n);
    }
    EXPECT_TRUE(missing.isEmpty()) << "missing: " << missing.join(u' ').toStdString();
}

TEST_P(EveryLanguage, ProductTitleAndPresenceWordsAreTheSameEverywhere)
{
    const int base = GetParam();
    // Offsets 8 and 249 both hold the product name, and 74 and 75 stay the same English words in
    // every language.
    EXPECT_EQ(texts::text(base, 8), u"Tarnly");
    EXPECT_EQ(texts::text(base, 249), u"Tarnly");
    EXPECT_EQ(texts::text(base, 74), u"Stop");
    EXPECT_EQ(texts::text(base, 75), u"Online");
    // Offset 175 must exist with empty text, so hasText must tell an empty entry apart from a
    // missing one.
    EXPECT_TRUE(texts::hasText(base, 175));
    EXPECT_TRUE(texts::text(base, 175).isEmpty());
}

// Presence texts travel in String[20] fields and server notices in GBK records, so every
// language must be expressible in GBK.
TEST_P(EveryLanguage, TextsThatTravelAreGbk)
{
    // These are the offsets of texts that travel in String[20] fields or GBK records, as the
    // comment above the test says.
    constexpr std::array kTravelling{20, 28,  29,  30,  73,  74,  75,  76,  77,  78,  79, 80,
                                     81, 281, 285, 286, 328, 329, 330, 331, 393, 395, 396};
    for (int n : kTravelling)
        EXPECT_TRUE(gbk::canEncode(texts::text(GetParam(), n))) << n;
}

// A state menu item sends its caption without the four-byte accelerator suffix; the presence
// display must then recognise the state it sent.
TEST_P(EveryLanguage, StateMenuCaptionsNameThePresenceStates)
{
    const int base = GetParam();
    const std::array<std::pair<int, int>, 7> captionToState{
        {{289, 76}, {290, 77}, {291, 78}, {292, 79}, {293, 80}, {294, 81}, {296, 73}}};
    for (auto [caption, state] : captionToState) {
        // The caption is trimmed, then its last four characters are dropped. For example, " Away"
        // followed by a four-character suffix becomes "Away", which must equal the state text it
        // maps to.
        const QString sent = texts::text(base, caption).trimmed().chopped(4);
        EXPECT_EQ(sent, texts::text(base, state)) << caption;
    }
}

// One expected text: the base, the offset and the exact UTF-16 wording.
struct Wording {
    int base;
    int n;
    const char16_t *text;
};

// Gives googletest a short "base + n" label for a failing parameter instead of a raw byte dump.
void PrintTo(const Wording &w, std::ostream *os)
{
    *os << w.base << " + " << w.n;
}

class ExactWording : public testing::TestWithParam<Wording>
{};

TEST_P(ExactWording, MatchesTheAgreedText)
{
    const Wording &w = GetParam();
    // The literal is null-terminated, so fromUtf16 reads it up to the terminator.
    EXPECT_EQ(texts::text(w.base, w.n), QString::fromUtf16(w.text));
}

// Each test is named after the sum base + n, so these sums must all differ, because googletest
// rejects duplicate parameter names.
INSTANTIATE_TEST_SUITE_P(
    Texts, ExactWording,
    testing::Values(
        Wording{SimplifiedChinese, 393, u"你的客户端跟服务器版本不一样 下载安装最新版程序！"},
        Wording{SimplifiedChinese, 152, u" -- 未登录"},
        Wording{SimplifiedChinese, 319, u"启动监听成功(开始监听TCP端口："},
        Wording{SimplifiedChinese, 34, u"请不要跟主窗口同一种颜色或者相近的颜色,或者将看不到!"},
        Wording{SimplifiedChinese, 236, u"声音文件(*.wav)|*.wav"}, Wording{SimplifiedChinese, 285, u"暂停件数"},
        Wording{
            English, 393,
            u"Your client server with a different version to download and install the latest version of procedures."},
        Wording{English, 395, u"Please check the user name and password!"}, Wording{English, 28, u"WillDo"},
        Wording{English, 330, u"You publish the progress of the work, you see!"},
        Wording{TraditionalChinese, 393, u"你的用戶端跟伺服器版本不一樣 下載安裝最新版程式！"},
        Wording{TraditionalChinese, 396, u"相同的用戶在其他位置剛剛登錄！"},
        Wording{TraditionalChinese, 331, u"你有新的工作!請查看"}, Wording{Japanese, 28, u"取扱いを待つ "},
        Wording{Japanese, 281, u"状態は統計"}, Wording{Japanese, 329, u"システム"},
        Wording{Japanese, 395, u"はハンドル名とパスワードを検査してもらいます！"}),
    [](const testing::TestParamInfo<Wording> &info) { return std::to_string(info.param.base + info.param.n); });

// A system language id and the base that texts::languageBaseForLanguageId is expected to return
// for it.
struct LanguageChoice {
    int languageId;
    int base;
};

void PrintTo(const LanguageChoice &c, std::ostream *os)
{
    *os << c.languageId << " -> " << c.base;
}

class LanguageBase : public testing::TestWithParam<LanguageChoice>
{};

TEST_P(LanguageBase, FollowsTheSystemLanguage)
{
    EXPECT_EQ(texts::languageBaseForLanguageId(GetParam().languageId), GetParam().base);
}

// Only 2052, 1028 and 1041 choose a non-English base. The other ids listed, 3076, 1031 and 0
// included, fall back to English.
INSTANTIATE_TEST_SUITE_P(Texts, LanguageBase,
                         testing::Values(LanguageChoice{2052, SimplifiedChinese},
                                         LanguageChoice{1028, TraditionalChinese}, LanguageChoice{1041, Japanese},
                                         LanguageChoice{1033, English}, LanguageChoice{3076, English},
                                         LanguageChoice{1031, English}, LanguageChoice{0, English}),
                         [](const testing::TestParamInfo<LanguageChoice> &info) {
                             return "id" + std::to_string(info.param.languageId);
                         });

TEST(Texts, MissingEntryIsEmpty)
{
    // Offset 9 has no Simplified Chinese entry, and text() returns an empty string for it instead
    // of failing.
    EXPECT_FALSE(texts::hasText(SimplifiedChinese, 9));
    EXPECT_TRUE(texts::text(SimplifiedChinese, 9).isEmpty());
    // Base 50000 names no block, and offsets 0 and -1 lie below the lowest entry of 1.
    EXPECT_TRUE(texts::text(50000, 8).isEmpty());
    EXPECT_TRUE(texts::text(SimplifiedChinese, 0).isEmpty());
    EXPECT_TRUE(texts::text(SimplifiedChinese, -1).isEmpty());
}

// An offset past the end of a block must not reach into the next language.
TEST(Texts, OffsetNeverReachesAnotherLanguage)
{
    // Added to the Simplified Chinese base, this offset lands on English entry 8, the product
    // name. The lookup must treat it as out of its own block and return nothing.
    EXPECT_FALSE(texts::hasText(SimplifiedChinese, English - SimplifiedChinese + 8));
    EXPECT_TRUE(texts::text(SimplifiedChinese, English - SimplifiedChinese + 8).isEmpty());
}

} // namespace
