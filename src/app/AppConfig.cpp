/*
 * Reads the build configuration from a JSON file, lets environment variables replace its values,
 * and hands the addresses on to the scenes. One table of names and member pointers drives both
 * passes of Load, so the file pass and the environment pass cover the same fields. Load stops at
 * the first problem and returns a message with no configuration, so callers test `config` before
 * using it.
 */
#include "app/AppConfig.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zv {

namespace {

// `member` points to a member of AppConfig, which lets one loop assign any field by its table row.
struct Field {
    const char* name;
    std::string AppConfig::*member;
    bool required;
};

// A new setting needs a row here besides its member in AppConfig, and a line in ToGameContext if
// the scenes use it.
constexpr std::array kFields = {
    Field{"applicationIdentifier", &AppConfig::applicationIdentifier, true},
    Field{"storePagePrefix", &AppConfig::storePagePrefix, false},
    Field{"privacyAddress", &AppConfig::privacyAddress, false},
    Field{"feedbackAddress", &AppConfig::feedbackAddress, false},
    Field{"videoChannelAddress", &AppConfig::videoChannelAddress, false},
    Field{"leaderboardBaseAddress", &AppConfig::leaderboardBaseAddress, false},
    Field{"leaderboardWriteCode", &AppConfig::leaderboardWriteCode, false},
    Field{"rewardedAdUnit", &AppConfig::rewardedAdUnit, false},
    Field{"bannerAdUnit", &AppConfig::bannerAdUnit, false},
    Field{"updateFeedAddress", &AppConfig::updateFeedAddress, false},
};

// applicationIdentifier -> ZORVANE_APPLICATION_IDENTIFIER
std::string EnvironmentName(std::string_view field)
{
    std::string name = "ZORVANE_";
    for (const char c : field) {
        // Each capital starts a new word: storePagePrefix becomes ZORVANE_STORE_PAGE_PREFIX. The
        // casts matter because a negative char is not a valid argument for these functions.
        if (std::isupper(static_cast<unsigned char>(c)) != 0) {
            name += '_';
        }
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

} // namespace

AppConfig::Result AppConfig::Load(const std::filesystem::path& file)
{
    Result result;
    const std::string where = file.string();
    std::ifstream in(file);
    if (!in) {
        result.error = where + ": cannot be read; expected the configuration file (a JSON object)";
        return result;
    }
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        result.error = where + ": is not a JSON object; expected {\"applicationIdentifier\": \"...\", ...}";
        return result;
    }

    AppConfig config;
    for (const Field& field : kFields) {
        const auto it = json.find(field.name);
        if (it == json.end()) {
            // The file must hold a required field itself; this returns before the environment is
            // looked at, so a variable cannot stand in for it.
            if (field.required) {
                result.error = where + ": field '" + field.name + "' is missing; expected a non-empty text";
                return result;
            }
            continue;
        }
        // The type is tested first because get_ref throws on a value that is not a string. An
        // optional field may be empty, but not null or a number.
        if (!it->is_string() || (field.required && it->get_ref<const std::string&>().empty())) {
            result.error = where + ": field '" + field.name + "': expected a" + (field.required ? " non-empty" : "") +
                           " text";
            return result;
        }
        config.*field.member = it->get<std::string>();
    }
    for (const Field& field : kFields) {
        // A variable that is set but empty also counts, and clears the field.
        if (const char* value = std::getenv(EnvironmentName(field.name).c_str())) {
            config.*field.member = value;
        }
    }
    // The file's value was already checked, so an empty identifier here came from the environment,
    // and the message names the variable.
    if (config.applicationIdentifier.empty()) {
        result.error = EnvironmentName("applicationIdentifier") + ": expected a non-empty text";
        return result;
    }
    result.config = std::move(config);
    return result;
}

// Leaves out applicationIdentifier, which GameApp::Run gives to the engine directly.
GameContext AppConfig::ToGameContext() const
{
    GameContext context;
    context.storePagePrefix = storePagePrefix;
    context.privacyAddress = privacyAddress;
    context.feedbackAddress = feedbackAddress;
    context.videoChannelAddress = videoChannelAddress;
    context.leaderboardBaseAddress = leaderboardBaseAddress;
    context.leaderboardWriteCode = leaderboardWriteCode;
    context.rewardedAdUnit = rewardedAdUnit;
    context.bannerAdUnit = bannerAdUnit;
    context.updateFeedAddress = updateFeedAddress;
    return context;
}

} // namespace zv
