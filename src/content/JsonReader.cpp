/*
 * Gives checked access to the objects of a parsed JSON document. ParseFile returns the document, a
 * JsonReader is wrapped around its root, and Object and Objects hand out readers for nested nodes
 * with a longer path. The getters share one course: Required finds the field or throws, the type
 * and range are tested, and then the value is read. Readers refer to the document's nodes without
 * owning them, so the document must outlive them.
 */
#include "content/JsonReader.h"

#include "platform/core/TemplateRegistry.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace zv {

namespace {

// A finite double can still be too large for the float it is read into, which would load as infinity.
bool FitsInFloat(double value)
{
    return std::isfinite(value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

} // namespace

// A stream prints six significant digits and drops trailing zeros, so the float 0.72 widened to
// double still reads 0.72, where std::to_string would give 0.720000.
std::string JsonReader::NumberText(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

JsonReader::JsonReader(const nlohmann::json& node, std::string file, std::string path)
    : node_(node), file_(std::move(file)), path_(std::move(path))
{
}

nlohmann::json JsonReader::ParseFile(const std::filesystem::path& file)
{
    // Binary mode leaves line ends as they are, so the byte offset in a parse error is a position
    // in the file itself.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw DataError(file.string() + ": cannot be read; expected a JSON data file there");
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        nlohmann::json json = nlohmann::json::parse(text.str());
        // The DataError thrown here passes both handlers below, since it is not a JSON library
        // exception.
        if (!json.is_object()) {
            throw DataError(file.string() + ": expected a JSON object at the top");
        }
        return json;
    } catch (const nlohmann::json::parse_error& error) {
        // parse_error derives from the library's general exception, so it has to be caught first;
        // what reaches the second handler is a number beyond the range of a double, such as 1e999.
        throw DataError(file.string() + ": is not valid JSON (at byte " + std::to_string(error.byte) +
                        "); expected a JSON object");
    } catch (const nlohmann::json::exception&) {
        throw DataError(file.string() + ": holds a number too large to read; expected numbers of ordinary size");
    }
}

// With the path "objects[2]" and the field "position" this gives "objects[2].position"; when one
// of the two is empty, the other stands alone without a dot.
std::string JsonReader::FieldPath(std::string_view field) const
{
    if (path_.empty() || field.empty()) {
        return path_.empty() ? std::string(field) : path_;
    }
    return path_ + "." + std::string(field);
}

void JsonReader::Fail(std::string_view field, std::string_view expected) const
{
    throw DataError(file_ + ": field '" + FieldPath(field) + "': expected " + std::string(expected));
}

// A field set to null counts as present. The getters with a fallback rely on this: null or a
// mistyped value is refused, and only an absent field takes the fallback.
bool JsonReader::Has(std::string_view field) const { return node_.contains(field); }

const nlohmann::json& JsonReader::Required(std::string_view field, std::string_view expected) const
{
    const auto it = node_.find(field);
    if (it == node_.end()) {
        throw DataError(file_ + ": field '" + FieldPath(field) + "' is missing; expected " + std::string(expected));
    }
    return *it;
}

JsonReader JsonReader::Object(std::string_view field) const
{
    const nlohmann::json& value = Required(field, "an object");
    if (!value.is_object()) {
        Fail(field, "an object");
    }
    return JsonReader(value, file_, FieldPath(field));
}

// A minimum of 0 makes the list optional, so an absent one comes back empty. With a higher
// minimum, absence and too few entries are both refused.
std::vector<JsonReader> JsonReader::Objects(std::string_view field, std::size_t minimumCount) const
{
    const std::string expected = minimumCount > 0 ? "a list of at least " + std::to_string(minimumCount) + " objects"
                                                  : "a list of objects";
    if (minimumCount == 0 && !Has(field)) {
        return {};
    }
    const nlohmann::json& value = Required(field, expected);
    if (!value.is_array() || value.size() < minimumCount) {
        Fail(field, expected);
    }
    std::vector<JsonReader> items;
    items.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string itemPath = FieldPath(field) + "[" + std::to_string(i) + "]";
        if (!value[i].is_object()) {
            // Thrown directly because itemPath is already complete; Fail would put path_ in front
            // of it a second time.
            throw DataError(file_ + ": field '" + itemPath + "': expected an object");
        }
        items.emplace_back(value[i], file_, itemPath);
    }
    return items;
}

std::string JsonReader::Text(std::string_view field) const
{
    const nlohmann::json& value = Required(field, "a text");
    if (!value.is_string()) {
        Fail(field, "a text");
    }
    return value.get<std::string>();
}

std::string JsonReader::NonEmptyText(std::string_view field) const
{
    const nlohmann::json& value = Required(field, "a non-empty text");
    // The type test has to stand first, since get_ref throws the library's own exception on a
    // value that is not a string.
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        Fail(field, "a non-empty text");
    }
    return value.get<std::string>();
}

std::string JsonReader::Text(std::string_view field, std::string_view fallback) const
{
    return Has(field) ? Text(field) : std::string(fallback);
}

std::int32_t JsonReader::Int(std::string_view field) const
{
    const nlohmann::json& value = Required(field, "a whole number");
    // A number written with a fraction or exponent is stored as floating point, so 3.0 is refused
    // here too.
    if (!value.is_number_integer()) {
        Fail(field, "a whole number");
    }
    // Above the signed range a number reads back wrapped to a negative one, so refuse it first.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max()) {
        Fail(field, "a whole number that fits in 32 bits");
    }
    const auto n = value.get<std::int64_t>();
    // The parser stores numbers without a minus sign as unsigned, so for a parsed file this
    // catches the negative ones below -2147483648.
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) {
        Fail(field, "a whole number that fits in 32 bits");
    }
    return static_cast<std::int32_t>(n);
}

std::int32_t JsonReader::Int(std::string_view field, std::int32_t fallback) const
{
    return Has(field) ? Int(field) : fallback;
}

float JsonReader::Float(std::string_view field) const
{
    const nlohmann::json& value = Required(field, "a number");
    if (!value.is_number() || !FitsInFloat(value.get<double>())) {
        Fail(field, "a number within +-3.4e38");
    }
    return value.get<float>();
}

float JsonReader::Float(std::string_view field, float fallback) const { return Has(field) ? Float(field) : fallback; }

std::int32_t JsonReader::IntFrom(std::string_view field, std::int32_t lowest, std::int32_t highest) const
{
    const std::int32_t n = Int(field);
    if (n < lowest || n > highest) {
        Fail(field, "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest) + ", not " +
                        std::to_string(n));
    }
    return n;
}

float JsonReader::FloatAbove(std::string_view field, float above, float atMost) const
{
    const float x = Float(field);
    // The comparison is made after narrowing to float: with a limit of 10, the text 10.00000001
    // has become exactly 10 and passes.
    if (!(x > above && x <= atMost)) {
        Fail(field, "a number above " + NumberText(above) + " and at most " + NumberText(atMost) + ", not " + NumberText(x));
    }
    return x;
}

bool JsonReader::Bool(std::string_view field) const
{
    const nlohmann::json& value = Required(field, "true or false");
    if (!value.is_boolean()) {
        Fail(field, "true or false");
    }
    return value.get<bool>();
}

bool JsonReader::Bool(std::string_view field, bool fallback) const { return Has(field) ? Bool(field) : fallback; }

std::string JsonReader::PrefixedName(std::string_view field, std::string_view prefix) const
{
    const std::string name = NonEmptyText(field);
    // The size test refuses the bare prefix: "Gun." begins with "Gun." but names nothing after it.
    if (!name.starts_with(prefix) || name.size() == prefix.size()) {
        Fail(field, "a template name beginning with '" + std::string(prefix) + "' (it is '" + name + "')");
    }
    return name;
}

std::string JsonReader::OneOf(std::string_view field, const std::vector<std::string>& names, std::string_view kind) const
{
    // The comparison is exact, including upper and lower case. A refusal lists the accepted names
    // in the order given, joined by commas.
    const std::string value = Text(field);
    if (std::find(names.begin(), names.end(), value) == names.end()) {
        std::string listed;
        for (const std::string& name : names) {
            listed += (listed.empty() ? "" : ", ") + name;
        }
        Fail(field, "one of " + std::string(kind) + " (" + listed + "), not '" + value + "'");
    }
    return value;
}

Vec3 JsonReader::Vector(std::string_view field) const
{
    const nlohmann::json& value = Required(field, "a list of three numbers [x, y, z]");
    // The tests run from left to right, so the elements are looked at only in an array of exactly
    // three. One value that is not a number, or is too large for a float, refuses the whole
    // vector.
    if (!value.is_array() || value.size() != 3 ||
        !std::all_of(value.begin(), value.end(), [](const nlohmann::json& n) { return n.is_number() && FitsInFloat(n.get<double>()); })) {
        Fail(field, "a list of three numbers [x, y, z]");
    }
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
}

Vec3 JsonReader::Vector(std::string_view field, const Vec3& fallback) const
{
    return Has(field) ? Vector(field) : fallback;
}

// Takes the full path from the caller, because a name may be an element of a list, and so throws
// directly instead of through Fail. It returns a reference to the registry's own template, not a
// copy.
const Template& JsonReader::Resolve(const nlohmann::json& name, const std::string& path,
                                    const TemplateRegistry& templates) const
{
    if (!name.is_string()) {
        throw DataError(file_ + ": field '" + path + "': expected a template name (a text)");
    }
    const Template* found = templates.Find(name.get_ref<const std::string&>());
    if (found == nullptr) {
        throw DataError(file_ + ": field '" + path + "': unknown template '" + name.get<std::string>() +
                        "'; expected one of the game's template names");
    }
    return *found;
}

const Template& JsonReader::TemplateNamed(std::string_view field, const TemplateRegistry& templates) const
{
    return Resolve(Required(field, "a template name"), FieldPath(field), templates);
}

// An empty list is accepted here; a caller that needs at least one name has to check for it. The
// pointers are not null, as Resolve throws on an unknown name.
std::vector<const Template*> JsonReader::TemplatesNamed(std::string_view field, const TemplateRegistry& templates) const
{
    const nlohmann::json& value = Required(field, "a list of template names");
    if (!value.is_array()) {
        Fail(field, "a list of template names");
    }
    std::vector<const Template*> found;
    for (std::size_t i = 0; i < value.size(); ++i) {
        found.push_back(&Resolve(value[i], FieldPath(field) + "[" + std::to_string(i) + "]", templates));
    }
    return found;
}

} // namespace zv
