/*
 * Reads the monster list from a JSON file into MonsterFigures, stopping at the first wrong value.
 * Load takes each entry in turn: its template name, checked against the names already seen, then
 * rig and health, then movement and attack. Some limits depend on figures read just before, so the
 * order of reads within ReadMovement and ReadAttack matters.
 */
#include "content/MonsterFileLoader.h"

#include "content/JsonReader.h"
#include "content/combat/MonsterTemplates.h"

#include <set>

namespace zv {

namespace {

// The level loader knows monsters by this prefix, and a monster can never replace another template.
constexpr std::string_view kMonsterPrefix = "Monster.";

constexpr std::int32_t kMostHealth = 100000;
constexpr std::int32_t kHardestBlow = 10000;
constexpr float kFastest = 50.0f;             // units a second; a level is at most 256 units across
constexpr float kQuickestStart = 1000.0f;     // units a second, each second
constexpr float kQuickestTurn = 3600.0f;      // degrees a second
constexpr float kFarthest = 256.0f;
constexpr float kLongestAttack = 10.0f;
// The attack clip's wind-up event; a blow must come after it.
constexpr float kWindUpStartsAt = 0.02f;

std::string ReadTemplateName(const JsonReader& monster, std::set<std::string, std::less<>>& names)
{
    const std::string name = monster.PrefixedName("template", kMonsterPrefix);
    // Insert reports false for a name already in the set. The set belongs to Load and is shared by
    // the whole list, so the second monster with a name is the one refused.
    if (!names.insert(name).second) {
        monster.Fail("template", "a template no other monster has ('" + name + "' is used twice)");
    }
    return name;
}

void ReadMovement(const JsonReader& monster, MonsterFigures& figures)
{
    figures.wanderSpeed = monster.FloatAbove("wanderSpeed", 0.0f, kFastest);
    figures.chaseSpeedMin = monster.FloatAbove("chaseSpeedMin", 0.0f, kFastest);
    figures.chaseSpeedMax = monster.FloatAbove("chaseSpeedMax", 0.0f, kFastest);
    // Equal speeds pass: 4 and 4 is a valid range, 4 and 3.5 is not.
    if (figures.chaseSpeedMax < figures.chaseSpeedMin) {
        monster.Fail("chaseSpeedMax", "a speed no lower than chaseSpeedMin (" + JsonReader::NumberText(figures.chaseSpeedMin) + ")");
    }
    figures.acceleration = monster.FloatAbove("acceleration", 0.0f, kQuickestStart);
    figures.turnSpeed = monster.FloatAbove("turnSpeed", 0.0f, kQuickestTurn);
    figures.stoppingDistance = monster.FloatAbove("stoppingDistance", 0.0f, kFarthest);
}

void ReadAttack(const JsonReader& monster, MonsterFigures& figures)
{
    figures.noticeRange = monster.FloatAbove("noticeRange", 0.0f, kFarthest);
    figures.reach = monster.FloatAbove("reach", 0.0f, kFarthest);
    // Equality is refused too: a reach of 2 needs a noticeRange above 2.
    if (figures.reach >= figures.noticeRange) {
        monster.Fail("reach", "a distance below noticeRange (" + JsonReader::NumberText(figures.noticeRange) +
                                  "), or a player in reach is never noticed");
    }
    // The lower limit here leaves room for the blow: attackSeconds is above 0.02, so the range for
    // blowAt is never empty. An attack of 1.5 s takes a blow between 0.02 and 1.5.
    figures.attackSeconds = monster.FloatAbove("attackSeconds", kWindUpStartsAt, kLongestAttack);
    figures.blowAt = monster.FloatAbove("blowAt", kWindUpStartsAt, figures.attackSeconds);
    // Zero is allowed here, unlike for health, which starts at 1.
    figures.blowDamage = monster.IntFrom("blowDamage", 0, kHardestBlow);
}

} // namespace

std::vector<MonsterFigures> MonsterFileLoader::Load(const std::filesystem::path& file)
{
    const nlohmann::json json = JsonReader::ParseFile(file);
    const JsonReader root(json, file.string(), "");
    std::vector<MonsterFigures> monsters;
    std::set<std::string, std::less<>> names;
    for (const JsonReader& monster : root.Objects("monsters", 1)) {
        MonsterFigures figures;
        figures.templateName = ReadTemplateName(monster, names);
        figures.rig = monster.OneOf("rig", MonsterTemplates::RigNames(), "the monster rigs");
        figures.health = monster.IntFrom("health", 1, kMostHealth);
        ReadMovement(monster, figures);
        ReadAttack(monster, figures);
        monsters.push_back(std::move(figures));
    }
    return monsters;
}

} // namespace zv
