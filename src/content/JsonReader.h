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
    std::vector<std::string> Texts(std::string_view field) const;
    std::int32_t Int(std::string_view field) const;
    std::int32_t Int(std::string_view field, std::int32_t fallback) const;
    float Float(std::string_view field) const;
    float Float(std::string_view field, float fallback) const;
    bool Bool(std::string_view field) const;
    bool Bool(std::string_view field, bool fallback) const;
    Vec3 Vector(std::string_view field) const;
    Vec3 Vector(std::string_view field, const Vec3& fallback) const;
    const Template& TemplateNamed(std::string_view field, const TemplateRegistry& templates) const;
    std::vector<const Template*> TemplatesNamed(std::string_view field, const TemplateRegistry& templates) const;

    // An empty field names this object itself.
    [[noreturn]] void Fail(std::string_view field, std::string_view expected) const;
    std::string FieldPath(std::string_view field) const;
    const std::string& File() const { return file_; }

private:
    const nlohmann::json& Required(std::string_view field, std::string_view expected) const;
    const Template& Resolve(const nlohmann::json& name, const std::string& path, const TemplateRegistry& templates) const;

    const nlohmann::json& node_;
    std::string file_;
    std::string path_;
};

} // namespace zv
