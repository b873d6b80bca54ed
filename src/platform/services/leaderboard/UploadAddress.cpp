/*
 * Builds the address of a score upload as a row of path segments. Build passes the name and the
 * short text through separate encoders, because the two follow different escaping rules. The base
 * address and the write code are joined as given, without a slash between them, so the base must
 * bring its own.
 */
#include "platform/services/leaderboard/UploadAddress.h"

namespace zv {

namespace {

// Of the other printable ASCII marks, only ( ) * - . _ and ~ stay as they are in a name.
constexpr std::string_view kNameEscaped = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
constexpr std::string_view kPathSubDelims = "!$&'()*+,;=:@";

bool IsDropped(char c) { return c == '/' || c == '|'; }

bool IsAlphaNumeric(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Writes the high half of the byte first: 0xC3 with lower-case digits gives "%c3".
void AppendEscaped(std::string& out, unsigned char byte, const char* digits)
{
    out.push_back('%');
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0x0F]);
}

bool StandsInPath(unsigned char c)
{
    return IsAlphaNumeric(c) || c == '-' || c == '.' || c == '_' || c == '~' ||
           kPathSubDelims.find(static_cast<char>(c)) != std::string_view::npos;
}

} // namespace

std::string UploadAddress::EncodeName(std::string_view name)
{
    static constexpr const char* kLowerHex = "0123456789abcdef";
    std::string out;
    out.reserve(name.size() * 3);
    for (const char c : name) {
        // Where char is signed, UTF-8 bytes above 0x7F would be negative and slip past the range
        // test below.
        const auto byte = static_cast<unsigned char>(c);
        if (IsDropped(c)) {
            continue;
        }
        // A real plus is in kNameEscaped and becomes %2b, so it stays distinct from a blank: "A +
        // B" gives "A+%2b+B".
        if (c == ' ') {
            out.push_back('+');
        } else if (byte < 0x20 || byte > 0x7E || kNameEscaped.find(c) != std::string_view::npos) {
            AppendEscaped(out, byte, kLowerHex);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string UploadAddress::EncodeShortText(std::string_view shortText)
{
    static constexpr const char* kUpperHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(shortText.size() * 3);
    for (const char c : shortText) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsDropped(c)) {
            continue;
        }
        // Here a blank becomes %20 and a plus stands as it is, unlike in the name.
        if (StandsInPath(byte)) {
            out.push_back(c);
        } else {
            AppendEscaped(out, byte, kUpperHex);
        }
    }
    return out;
}

std::string UploadAddress::Build(std::string_view baseAddress, std::string_view writeCode, std::string_view name,
                                 std::int32_t score, std::int32_t seconds, std::string_view shortText)
{
    std::string address;
    // The 40 covers "/add-pipe/" (10), three slashes and two numbers of at most 11 characters
    // each, 35 in all.
    address.reserve(baseAddress.size() + writeCode.size() + name.size() * 3 + shortText.size() * 3 + 40);
    address.append(baseAddress);
    address.append(writeCode);
    address.append("/add-pipe/");
    address.append(EncodeName(name));
    address.push_back('/');
    address.append(std::to_string(score));
    address.push_back('/');
    address.append(std::to_string(seconds));
    address.push_back('/');
    address.append(EncodeShortText(shortText));
    return address;
}

} // namespace zv
