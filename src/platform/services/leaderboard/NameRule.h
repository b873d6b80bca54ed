#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zv {

// What makes a player's name fit for the board. Names are kept in Unicode normal form C, so two
// spellings of one name (a precomposed "é" or "e" with a combining accent) are one entry, and
// names with control or format characters (zero-width spaces, bidirectional overrides) are refused,
// so that no one can pose as another player with a name that looks the same.
class NameRule {
public:
    static constexpr std::size_t kMaxBytes = 64;

    enum class Verdict { Accepted, Empty, TooLong, NotText, HiddenCharacter };

    struct Result {
        Verdict verdict = Verdict::NotText;
        // The name in normal form C; set only when accepted.
        std::string name;
    };

    static Result Check(std::string_view utf8);
    // One line for a person: what is wrong with a name of this verdict.
    static const char* Explain(Verdict verdict);
};

} // namespace zv
