/*
 * Builds the game's preference keys by joining the application identifier and a suffix, with no
 * separator between them. The constructor, GunKey and outside callers share Key, so a setting or
 * gun has one spelling everywhere.
 */
#include "game/ProgressKeys.h"

#include <algorithm>

namespace zv {

// Matches the whole suffix and its case: "Level" is fixed, "level" and "Level2" are not.
bool ProgressKeys::IsFixedSuffix(std::string_view suffix)
{
    return std::find(kFixedSuffixes.begin(), kFixedSuffixes.end(), suffix) != kFixedSuffixes.end();
}

// For example "app" and "BANK" give "appBANK". Changing either part makes values stored under the
// old key unreachable.
std::string ProgressKeys::Key(std::string_view applicationIdentifier, std::string_view suffix)
{
    std::string key;
    key.reserve(applicationIdentifier.size() + suffix.size());
    key.append(applicationIdentifier).append(suffix);
    return key;
}

// Each key is made from the parameter, not from `identifier`, so the order of the members does not
// matter.
ProgressKeys::ProgressKeys(std::string_view applicationIdentifier)
    : identifier(applicationIdentifier),
      bank(Key(applicationIdentifier, kBank)),
      level(Key(applicationIdentifier, kLevel)),
      everUsed(Key(applicationIdentifier, kEverUsed)),
      quality(Key(applicationIdentifier, kQuality)),
      hardness(Key(applicationIdentifier, kHardness)),
      vibration(Key(applicationIdentifier, kVibration)),
      user(Key(applicationIdentifier, kUser)),
      country(Key(applicationIdentifier, kCountry)),
      countryIndex(Key(applicationIdentifier, kCountryIndex)),
      useCount(Key(applicationIdentifier, kUseCount)),
      rate(Key(applicationIdentifier, kRate)),
      rated(Key(applicationIdentifier, kRated)),
      touchSensitivity(Key(applicationIdentifier, kTouchSensitivity)),
      mouseSensitivity(Key(applicationIdentifier, kMouseSensitivity)),
      invertLook(Key(applicationIdentifier, kInvertLook)),
      effectsVolume(Key(applicationIdentifier, kEffectsVolume)),
      musicVolume(Key(applicationIdentifier, kMusicVolume))
{
}

} // namespace zv
