#pragma once

#include "content/DataError.h"
#include "platform/core/Vec3.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

struct Template;
class TemplateRegistry;

// Reads one JSON object of a data file, keeping the file name and the field path so that every
// refusal says where and what was expected. All failures throw DataError.
class JsonReader {
public:
    JsonReader(const nlohmann::json& node, std::string file, std::string path);

    // Throws when the file is missing, unreadable or not JSON.
    static nlohmann::json ParseFile(const std::filesystem::path& file);

    bool Has(std::string_view field) const;
    JsonReader Object(std::string_view field) const;
    std::vector<JsonReader> Objects(std::string_view field, std::size_t minimumCount = 0) const;

    std::string Text(std::string_view field) const;
    std::string NonEmptyText(std::string_view field) const;
    std::string Text(std::string_view field, std::string_view fallback) const;
    std::int32_t Int(std::string_view field) const;
    std::int32_t Int(std::string_view field, std::int32_t fallback) const;
    float Float(std::string_view field) const;
    float Float(std::string_view field, float fallback) const;
    // Refused unless lowest <= n <= highest.
    std::int32_t IntFrom(std::string_view field, std::int32_t lowest, std::int32_t highest) const;
    // Refused unless above < x <= atMost: for sizes, speeds and times that must be more than nothing.
    float FloatAbove(std::string_view field, float above, float atMost) const;
    bool Bool(std::string_view field) const;
    bool Bool(std::string_view field, bool fallback) const;
    // A template name to be registered under `prefix`, with something after it.
    std::string PrefixedName(std::string_view field, std::string_view prefix) const;
    // A text that must be one of `names`; `kind` says what they are in the refusal ("the gun looks").
    std::string OneOf(std::string_view field, const std::vector<std::string>& names, std::string_view kind) const;
    Vec3 Vector(std::string_view field) const;
    Vec3 Vector(std::string_view field, const Vec3& fallback) const;
    const Template& TemplateNamed(std::string_view field, const TemplateRegistry& templates) const;
    std::vector<const Template*> TemplatesNamed(std::string_view field, const TemplateRegistry& templates) const;

    // An empty field names this object itself.
    [[noreturn]] void Fail(std::string_view field, std::string_view expected) const;
    std::string FieldPath(std::string_view field) const;
    const std::string& File() const { return file_; }
    // A figure as a refusal shows it: 0.72, 1e+39.
    static std::string NumberText(double value);

private:
    const nlohmann::json& Required(std::string_view field, std::string_view expected) const;
    const Template& Resolve(const nlohmann::json& name, const std::string& path, const TemplateRegistry& templates) const;

    const nlohmann::json& node_;
    std::string file_;
    std::string path_;
};

} // namespace zv
