#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

// Every preference key of the game: the application identifier followed at once by a fixed suffix.
// Built once per scene, so no key is assembled in a frame.
class ProgressKeys {
public:
    static constexpr std::string_view kBank = "BANK";
    static constexpr std::string_view kLevel = "Level";
    static constexpr std::string_view kEverUsed = "EverUsed";
    static constexpr std::string_view kQuality = "Quality";
    static constexpr std::string_view kHardness = "Hardness";
    static constexpr std::string_view kVibration = "Vibration";
    static constexpr std::string_view kUser = "User";
    static constexpr std::string_view kCountry = "Country";
    static constexpr std::string_view kCountryIndex = "CountryIndex";
    static constexpr std::string_view kUseCount = "UseCount";
    static constexpr std::string_view kRate = "Rate";
    static constexpr std::string_view kRated = "Rated";
    static constexpr std::string_view kTouchSensitivity = "TouchSensitivity";
    static constexpr std::string_view kMouseSensitivity = "MouseSensitivity";
    static constexpr std::string_view kInvertLook = "InvertLook";
    static constexpr std::string_view kEffectsVolume = "EffectsVolume";
    static constexpr std::string_view kMusicVolume = "MusicVolume";

    // "Hardness" holds 0 (Easy), 1 (Normal) or 2 (Hard); the menu starts at Normal, and so does a level
    // started before the menu ever stored a choice.
    static constexpr std::int32_t kDefaultHardness = 1;
    static constexpr std::int32_t kHardestHardness = 2;

    // The ids of the purchases already credited, so that none is credited twice.
    static constexpr std::string_view kCreditedPurchases = "CreditedPurchases";

    // Gun codes share the key space, so none may equal one of these.
    static constexpr std::array<std::string_view, 18> kFixedSuffixes = {
        kBank, kLevel, kEverUsed, kQuality, kHardness, kVibration,
        kUser, kCountry, kCountryIndex, kUseCount, kRate, kRated,
        kTouchSensitivity, kMouseSensitivity, kInvertLook, kEffectsVolume, kMusicVolume, kCreditedPurchases};

    static bool IsFixedSuffix(std::string_view suffix);
    static std::string Key(std::string_view applicationIdentifier, std::string_view suffix);

    explicit ProgressKeys(std::string_view applicationIdentifier);

    std::string GunKey(std::string_view gunCode) const { return Key(identifier, gunCode); }

    const std::string identifier;
    const std::string bank;
    const std::string level;
    const std::string everUsed;
    const std::string quality;
    const std::string hardness;
    const std::string vibration;
    const std::string user;
    const std::string country;
    const std::string countryIndex;
    const std::string useCount;
    const std::string rate;
    const std::string rated;
    const std::string touchSensitivity;
    const std::string mouseSensitivity;
    const std::string invertLook;
    const std::string effectsVolume;
    const std::string musicVolume;
};

} // namespace zv
