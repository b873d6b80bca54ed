/*
 * Turns a raw UTF-8 name into its normal form C, or into a verdict that says why it is refused.
 * Check runs its steps in order and stops at the first that fails: empty input, decoding to
 * UTF-16, hidden characters, normalizing, then the byte limit on the re-encoded result. The
 * helpers work on UTF-16 because that is what the ICU calls here take.
 */
#include "platform/services/leaderboard/NameRule.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <optional>
#include <vector>

namespace zv {

namespace {

std::optional<std::u16string> FromUtf8(std::string_view utf8)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // This call only measures. With no buffer ICU reports the length needed and sets
    // U_BUFFER_OVERFLOW_ERROR, which counts as a failure but is expected here; other failures mean
    // the bytes are not valid UTF-8.
    u_strFromUTF8(nullptr, 0, &length, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return std::nullopt;
    }
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    // ICU functions do nothing when the status passed in already holds a failure, so the overflow
    // left by measuring must be cleared before the real conversion.
    status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(text.data()), length, nullptr, utf8.data(),
                  static_cast<int32_t>(utf8.size()), &status);
    // The buffer has no spare unit for a terminator, which ICU reports as a warning; U_FAILURE
    // does not count warnings.
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::u16string> NormalFormC(const std::u16string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* const nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    const auto* const source = reinterpret_cast<const UChar*>(text.data());
    const auto sourceLength = static_cast<int32_t>(text.size());
    // Measured again because composing changes the length: "e" with a combining accent is two
    // units and becomes one.
    const int32_t length = unorm2_normalize(nfc, source, sourceLength, nullptr, 0, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return std::nullopt;
    }
    std::u16string normal(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    unorm2_normalize(nfc, source, sourceLength, reinterpret_cast<UChar*>(normal.data()), length, &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return normal;
}

std::string ToUtf8(const std::u16string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    const auto* const source = reinterpret_cast<const UChar*>(text.data());
    u_strToUTF8(nullptr, 0, &length, source, static_cast<int32_t>(text.size()), &status);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(utf8.data(), length, nullptr, source, static_cast<int32_t>(text.size()), &status);
    return U_SUCCESS(status) ? utf8 : std::string();
}

// General categories Cc and Cf: invisible, or able to reorder or hide what is shown.
bool HasHiddenCharacter(const std::u16string& text)
{
    const auto* const units = reinterpret_cast<const UChar*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        // U16_NEXT moves `i` itself, by two units for a surrogate pair, which is why the loop
        // header has no increment.
        U16_NEXT(units, i, length, c);
        const auto category = static_cast<UCharCategory>(u_charType(c));
        if (category == U_CONTROL_CHAR || category == U_FORMAT_CHAR) {
            return true;
        }
    }
    return false;
}

} // namespace

NameRule::Result NameRule::Check(std::string_view utf8)
{
    if (utf8.empty()) {
        return {Verdict::Empty, {}};
    }
    const std::optional<std::u16string> text = FromUtf8(utf8);
    if (!text) {
        return {Verdict::NotText, {}};
    }
    if (HasHiddenCharacter(*text)) {
        return {Verdict::HiddenCharacter, {}};
    }
    const std::optional<std::u16string> normal = NormalFormC(*text);
    if (!normal) {
        return {Verdict::NotText, {}};
    }
    std::string name = ToUtf8(*normal);
    // The limit applies to the normalized bytes, not to those passed in: 22 times "e" with a
    // combining acute is 66 bytes on entry but 44 as "é", and is accepted.
    if (name.size() > kMaxBytes) {
        return {Verdict::TooLong, {}};
    }
    return {Verdict::Accepted, std::move(name)};
}

const char* NameRule::Explain(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Accepted:
        return "the name is accepted";
    case Verdict::Empty:
        return "the name is empty";
    case Verdict::TooLong:
        return "the name may hold at most 64 bytes of UTF-8 in normal form C";
    case Verdict::NotText:
        return "the name must be UTF-8 text";
    case Verdict::HiddenCharacter:
        return "the name holds a control or format character (such as a zero-width space or a direction override)";
    }
    return "the name is refused";
}

} // namespace zv
