#include "platform/services/leaderboard/NameRule.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

using Verdict = NameRule::Verdict;

TEST(NameRule, RefusesHiddenCharactersAndMeasuresTheNormalForm)
{
    struct Case {
        std::string name;
        Verdict verdict;
    };
    const Case cases[] = {
        {"Ann", Verdict::Accepted},
        {"Zoë K", Verdict::Accepted},
        {"Дмитрий", Verdict::Accepted},
        {"玩家一号", Verdict::Accepted},
        {"", Verdict::Empty},
        {"\xff\xfe", Verdict::NotText},
        {"A\xcc", Verdict::NotText},
        {"An\u200Bn", Verdict::HiddenCharacter},       // zero-width space
        {"An\u200Dn", Verdict::HiddenCharacter},       // zero-width joiner
        {"\u202EnnA", Verdict::HiddenCharacter},       // right-to-left override
        {"Ann\u2066", Verdict::HiddenCharacter},       // left-to-right isolate
        {"\uFEFFAnn", Verdict::HiddenCharacter},       // byte order mark
        {"Ann\u00AD", Verdict::HiddenCharacter},       // soft hyphen
        {"An\x01n", Verdict::HiddenCharacter},
        {"Ann\u0085", Verdict::HiddenCharacter},       // next line, a C1 control
        {std::string(64, 'n'), Verdict::Accepted},
        {std::string(65, 'n'), Verdict::TooLong},
        // 61 bytes as sent, 64 in normal form C: U+0958 is never composed and becomes two characters.
        {std::string(58, 'n') + "\u0958", Verdict::Accepted},
        {std::string(59, 'n') + "\u0958", Verdict::TooLong},
        // 72 bytes as sent (e and a combining accent, 3 bytes each), 64 once composed (2 bytes each).
        {std::string(48, 'n') + std::string("e\u0301") + "e\u0301" + "e\u0301" + "e\u0301" + "e\u0301" + "e\u0301" +
             "e\u0301" + "e\u0301",
         Verdict::Accepted},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameRule::Check(c.name).verdict, c.verdict) << c.name;
    }
}

TEST(NameRule, TwoSpellingsOfOneNameAreOneName)
{
    const NameRule::Result composed = NameRule::Check("Zo\u00EB");
    const NameRule::Result decomposed = NameRule::Check("Zoe\u0308");
    ASSERT_EQ(decomposed.verdict, Verdict::Accepted);
    EXPECT_EQ(decomposed.name, composed.name);
    EXPECT_EQ(decomposed.name, "Zo\u00EB");
}

} // namespace
} // namespace zv
