/*
 * Checks how board text is read, sorted, written and screened. Fixed cases pin down single rules
 * of the format, and a random test compares Parse with a second, simpler reader made of Rows and
 * Number. Parse takes arbitrary bytes and turns what it cannot read as a number into 0; whether
 * bytes count as text is a separate question that IsText answers.
 */
#include "platform/services/leaderboard/BoardText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

namespace zv {
namespace {

struct ParseCase {
    const char* label;
    std::string body;
    std::vector<BoardEntry> expected;
};

class BoardTextParse : public testing::TestWithParam<ParseCase> {};

TEST_P(BoardTextParse, ReadsRowsAndFields)
{
    EXPECT_EQ(BoardText::Parse(GetParam().body), GetParam().expected);
}

// Missing fields become empty or 0, and a number must be readable as a whole: "12abc", " 3", "+4"
// and "0x10" give 0. A row of separators alone is kept, while a row holding just a carriage return
// is skipped. The binary case states its length because it starts with a zero byte.
INSTANTIATE_TEST_SUITE_P(
    Table, BoardTextParse,
    testing::Values(
        ParseCase{"empty_body", "", {}},
        ParseCase{"full_row", "Ann|12|30|Chad|2026-01-02 03:04:05", {{"Ann", 12, 30, "Chad", "2026-01-02 03:04:05"}}},
        ParseCase{"two_rows_trailing_lf", "A|1|2|x|d\nB|3|4|y|e\n", {{"A", 1, 2, "x", "d"}, {"B", 3, 4, "y", "e"}}},
        ParseCase{"crlf_rows", "A|1|2|x|d\r\nB|3|4|y|e\r\n", {{"A", 1, 2, "x", "d"}, {"B", 3, 4, "y", "e"}}},
        ParseCase{"empty_rows_skipped", "\n\nA|1\n\r\n\nB|2\n\n", {{"A", 1, 0, "", ""}, {"B", 2, 0, "", ""}}},
        ParseCase{"name_only", "Solo", {{"Solo", 0, 0, "", ""}}},
        ParseCase{"missing_trailing_fields", "A|7|", {{"A", 7, 0, "", ""}}},
        ParseCase{"empty_fields", "||||", {{"", 0, 0, "", ""}}},
        ParseCase{"extra_fields_ignored", "A|1|2|x|d|extra|more", {{"A", 1, 2, "x", "d"}}},
        ParseCase{"negative_numbers", "A|-5|-1|x|d", {{"A", -5, -1, "x", "d"}}},
        ParseCase{"unreadable_numbers", "A|12abc| 3|x|d\nB|+4|0x10|y|e", {{"A", 0, 0, "x", "d"}, {"B", 0, 0, "y", "e"}}},
        ParseCase{"int32_edges", "A|2147483647|-2147483648", {{"A", 2147483647, -2147483648, "", ""}}},
        ParseCase{"out_of_range", "A|2147483648|-2147483649|x", {{"A", 0, 0, "x", ""}}},
        ParseCase{"plus_kept_in_name", "D-FOX+RIDER|9", {{"D-FOX+RIDER", 9, 0, "", ""}}},
        ParseCase{"lone_cr_row_is_empty", "\r\nA|1", {{"A", 1, 0, "", ""}}},
        ParseCase{"binary_bytes", std::string("\x00\xff|\x80\x01|9|\xfe", 9),
                  {{std::string("\x00\xff", 2), 0, 9, "\xfe", ""}}}),
    [](const testing::TestParamInfo<ParseCase>& param) { return std::string(param.param.label); });

// The rows of `body` as the format defines them: split at line feeds, one trailing carriage
// return dropped, empty rows skipped.
std::vector<std::string> Rows(const std::string& body)
{
    std::vector<std::string> rows;
    std::string row;
    const auto close = [&] {
        if (!row.empty() && row.back() == '\r') {
            row.pop_back();
        }
        if (!row.empty()) {
            rows.push_back(row);
        }
        row.clear();
    };
    for (const char c : body) {
        if (c == '\n') {
            close();
        } else {
            row.push_back(c);
        }
    }
    close();
    return rows;
}

// A number field as the format reads it: optional minus and decimal digits in 32-bit range, else 0.
std::int32_t Number(const std::string& field)
{
    const bool negative = field.starts_with('-');
    const std::string digits = field.substr(negative ? 1 : 0);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    long long magnitude = 0;
    for (const char digit : digits) {
        // The cap stops long digit strings from overflowing: 2^40 times 10 still fits in 64 bits,
        // and 2^40 itself is far outside the 32-bit range, so a capped value ends as 0.
        magnitude = std::min(magnitude * 10 + (digit - '0'), 1LL << 40);
    }
    const long long value = negative ? -magnitude : magnitude;
    // The minus sign is applied before the range check, so -2147483648 is accepted while
    // 2147483648 gives 0.
    return value < INT32_MIN || value > INT32_MAX ? 0 : static_cast<std::int32_t>(value);
}

TEST(BoardText, RandomBytesReadRowByRowAndFieldByField)
{
    std::mt19937 generator(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 300);
    const std::string alphabet = "|\n\r0123456789-";
    for (int round = 0; round < 2000; ++round) {
        std::string body(static_cast<std::size_t>(length(generator)), '\0');
        for (char& c : body) {
            const int b = byte(generator);
            // About half the bytes come from the 14 characters that matter to the format, the rest
            // are raw values of 128 and up; evenly random bytes would seldom form rows and
            // numbers.
            c = b < 128 ? alphabet[static_cast<std::size_t>(b) % alphabet.size()] : static_cast<char>(b);
        }
        const std::vector<BoardEntry> entries = BoardText::Parse(body);
        const std::vector<std::string> rows = Rows(body);
        ASSERT_EQ(entries.size(), rows.size()) << testing::PrintToString(body);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::vector<std::string> fields(1);
            for (const char c : rows[i]) {
                if (c == '|') {
                    fields.emplace_back();
                } else {
                    fields.back().push_back(c);
                }
            }
            // Short rows grow to five fields, and Number turns an empty one into 0. Longer rows
            // keep their extras, which the comparison ignores.
            fields.resize(std::max<std::size_t>(fields.size(), 5));
            const BoardEntry expected{fields[0], Number(fields[1]), Number(fields[2]), fields[3], fields[4]};
            ASSERT_EQ(entries[i], expected) << testing::PrintToString(rows[i]);
        }
    }
}

TEST(BoardText, SortsHighestFirstKeepingTies)
{
    const auto sorted = BoardText::SortedByScore(BoardText::Parse("a|1\nb|5\nc|-3\nd|5\ne|2"));
    std::string order;
    for (const BoardEntry& entry : sorted) {
        order += entry.name;
    }
    // b and d both score 5 and keep their input order; then come e with 2, a with 1 and c with -3.
    EXPECT_EQ(order, "bdeac");
}

TEST(BoardText, FormatReadsBackUnchanged)
{
    // The second entry has an empty name yet survives, because its separators keep the row from
    // being empty.
    const std::vector<BoardEntry> entries{{"A+b", 3, 4, "Côte D'ivoire", "2026-12-23 04:30:00"}, {"", -1, 0, "", ""}};
    EXPECT_EQ(BoardText::Format(entries), "A+b|3|4|Côte D'ivoire|2026-12-23 04:30:00\n|-1|0||\n");
    EXPECT_EQ(BoardText::Parse(BoardText::Format(entries)), entries);
}

TEST(BoardText, TextIsUtf8WithoutControlBytes)
{
    EXPECT_TRUE(BoardText::IsText(""));
    EXPECT_TRUE(BoardText::IsText("Åland Islands|3|0|Curaçao|d\r\n\t😀"));
    EXPECT_FALSE(BoardText::IsText(std::string("a\0b", 3)));
    EXPECT_FALSE(BoardText::IsText("bell\a"));
    EXPECT_FALSE(BoardText::IsText("\x7f"));
    EXPECT_FALSE(BoardText::IsText("\xc3"));           // cut short
    // C0 AF would encode the slash in two bytes where one is enough; ED A0 80 is U+D800, and F4 90
    // 80 80 is U+110000, one past the last code point.
    EXPECT_FALSE(BoardText::IsText("\xc0\xaf"));       // overlong
    EXPECT_FALSE(BoardText::IsText("\xed\xa0\x80"));   // surrogate
    EXPECT_FALSE(BoardText::IsText("\xf4\x90\x80\x80")); // past U+10FFFF
    EXPECT_FALSE(BoardText::IsText("\xe9t\xe9"));      // Latin-1
}

} // namespace
} // namespace zv
