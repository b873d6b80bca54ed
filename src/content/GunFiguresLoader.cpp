/*
 * Turns the "guns" list of a JSON file into GunFigures records, one per entry and in file order.
 * Each field passes a JsonReader check that throws at the first bad value, so the caller gets
 * either the whole list or an exception, not a partial one.
 */
#include "content/GunFiguresLoader.h"

#include "content/JsonReader.h"
#include "content/combat/GunTemplates.h"

#include <set>

namespace zv {

namespace {

// The level guns are registered under this prefix, so that a gun can never replace another template.
constexpr std::string_view kGunPrefix = "Gun.";

constexpr std::int32_t kLargestMagazine = 1000;
constexpr float kLongestInterval = 10.0f;
constexpr float kLongestReload = 30.0f;
// firePower x 100 is the aim depth, and the launch force grows with it.
constexpr float kStrongestFirePower = 20.0f;

float ReadInterval(const JsonReader& gun, bool automatic)
{
    // An interval on a gun that is not automatic is refused rather than ignored, so the file
    // cannot hold a figure without effect; the record then carries 0.
    if (!automatic) {
        if (gun.Has("secondsBetweenShots")) {
            gun.Fail("secondsBetweenShots", "no interval on a gun that fires once per press (\"automatic\": false)");
        }
        return 0.0f;
    }
    // The lower bound is exclusive and the upper one inclusive: 0 is refused, 10 is accepted.
    return gun.FloatAbove("secondsBetweenShots", 0.0f, kLongestInterval);
}

} // namespace

std::vector<GunFigures> GunFiguresLoader::Load(const std::filesystem::path& file)
{
    const nlohmann::json json = JsonReader::ParseFile(file);
    const JsonReader root(json, file.string(), "");
    std::vector<GunFigures> guns;
    std::set<std::string, std::less<>> names;
    for (const JsonReader& gun : root.Objects("guns", 2)) {
        GunFigures figures;
        figures.templateName = gun.PrefixedName("gameGun", kGunPrefix);
        // insert gives false in second when the name is already in the set, so it is the later of
        // two equal entries that is refused.
        if (!names.insert(figures.templateName).second) {
            gun.Fail("gameGun", "a level gun no other entry names ('" + figures.templateName + "' is named twice)");
        }
        figures.look = gun.OneOf("look", GunTemplates::LookNames(), "the gun looks");
        figures.automatic = gun.Bool("automatic");
        figures.magazineSize = gun.IntFrom("bulletCount", 1, kLargestMagazine);
        figures.secondsBetweenShots = ReadInterval(gun, figures.automatic);
        figures.reloadSeconds = gun.FloatAbove("reloadSeconds", 0.0f, kLongestReload);
        figures.firePower = gun.FloatAbove("firePower", 0.0f, kStrongestFirePower);
        guns.push_back(std::move(figures));
    }
    return guns;
}

} // namespace zv
