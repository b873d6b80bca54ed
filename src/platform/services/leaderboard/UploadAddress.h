#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

// The address of one score upload: base, write code, "/add-pipe/", name, score, seconds, short text.
class UploadAddress {
public:
    // "/" and "|" are dropped from the name and the short text. The name is form-encoded
    // (blank as "+", lower-case %xx) as the service expects; the short text is percent-encoded
    // wherever a byte may not stand in a path segment, so a "?" or "#" in it cannot cut the address.
    static std::string Build(std::string_view baseAddress, std::string_view writeCode, std::string_view name,
                             std::int32_t score, std::int32_t seconds, std::string_view shortText);

    static std::string EncodeName(std::string_view name);
    static std::string EncodeShortText(std::string_view shortText);
};

} // namespace zv
