/*
 * Checks the exact text that UploadAddress produces, down to the case of the hex digits. The first
 * test fixes the order of the parts in the path, and two table-driven tests feed raw strings to
 * EncodeName and EncodeShortText separately. The last test passes Build text that needs both
 * encodings, so swapping them would show there.
 */
#include "platform/services/leaderboard/UploadAddress.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

TEST(UploadAddress, ConcatenatesTheParts)
{
    EXPECT_EQ(UploadAddress::Build("http://127.0.0.1:8080/", "CODE", "Ann", 42, 7, "Chad"),
              "http://127.0.0.1:8080/CODE/add-pipe/Ann/42/7/Chad");
    // A negative number keeps its minus sign, and an empty last part still leaves its slash at the
    // end.
    EXPECT_EQ(UploadAddress::Build("http://h/", "c", "n", -5, 0, ""), "http://h/c/add-pipe/n/-5/0/");
}

struct EncodeCase {
    std::string raw;
    std::string encoded;
};

TEST(UploadAddress, NameIsFormEncodedInLowerCase)
{
    // Slash and bar are dropped, not escaped, so "//||" ends up empty. Other bytes are escaped one
    // at a time: é is C3 A9 in UTF-8 and gives %c3%a9.
    const EncodeCase cases[] = {
        {"D-FOX RIDER", "D-FOX+RIDER"},
        {"a/b|c", "abc"},
        {"//||", ""},
        {"José", "Jos%c3%a9"},
        {"日本", "%e6%97%a5%e6%9c%ac"},
        {"@&;:<>=?\"'\\!#%+$,{}^[]`", "%40%26%3b%3a%3c%3e%3d%3f%22%27%5c%21%23%25%2b%24%2c%7b%7d%5e%5b%5d%60"},
        {"A-z_0.9~()*", "A-z_0.9~()*"},
        {std::string("\t\x7f\x01", 3), "%09%7f%01"},
    };
    for (const EncodeCase& c : cases) {
        EXPECT_EQ(UploadAddress::EncodeName(c.raw), c.encoded) << c.raw;
    }
}

TEST(UploadAddress, ShortTextIsPathEncoded)
{
    // Unlike in names, a space becomes %20 here and the hex digits are upper case.
    const EncodeCase cases[] = {
        {"Cote D'ivoire", "Cote%20D'ivoire"},
        {"Curaçao", "Cura%C3%A7ao"},
        {"é", "%C3%A9"},
        {"Congo, The Democratic Republic of The", "Congo,%20The%20Democratic%20Republic%20of%20The"},
        {"Cocos (Keeling) Islands", "Cocos%20(Keeling)%20Islands"},
        {"a?b#c%d", "a%3Fb%23c%25d"},
        {"a/b|c", "abc"},
        {"\"<>\\^`{}", "%22%3C%3E%5C%5E%60%7B%7D"},
        {std::string("\n\x7f", 2), "%0A%7F"},
        {"!$&'()*+,;=:@-._~", "!$&'()*+,;=:@-._~"},
    };
    for (const EncodeCase& c : cases) {
        EXPECT_EQ(UploadAddress::EncodeShortText(c.raw), c.encoded) << c.raw;
    }
}

TEST(UploadAddress, BuildUsesBothEncodings)
{
    EXPECT_EQ(UploadAddress::Build("https://b/", "W", "Zoë K/|", 3, 0, "Åland Islands"),
              "https://b/W/add-pipe/Zo%c3%ab+K/3/0/%C3%85land%20Islands");
}

} // namespace
} // namespace zv
