/*
 * Reads level files into LevelFile records and refuses the ones that could not be played.
 * LoadFolder collects the folder's JSON files and calls Load on each, which goes through the
 * sections with one small reader function per kind of entry. Rules within an entry are checked
 * where it is read, rules between sections at the end of Load, and rules between levels once the
 * whole folder is read. Templates are kept as pointers into the registry, so they have to stay in
 * place as long as the levels are used.
 */
#include "content/LevelFileLoader.h"

#include "content/JsonReader.h"
#include "content/LevelMaterial.h"
#include "platform/core/Quat.h"
#include "platform/core/TemplateRegistry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace zv {

namespace {

// Monster templates are registered under this prefix. Anything else in the monster list (an item, a
// gun) can never be killed, and the level could never be won.
constexpr std::string_view kMonsterPrefix = "Monster.";

// The navigation mesh is baked over the whole geometry, and its memory grows with the floor's area:
// 256 x 256 units cost about 60 MB, 2000 x 2000 took 3.6 GB. The shipped levels reach 38 units out.
constexpr float kMaxReach = 128.0f;

// Prints 128 as "128", where std::to_string would give "128.000000".
std::string Number(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// Every corner of the block, turned as the scene turns it, lies within kMaxReach of the origin.
void CheckReach(const JsonReader& item, const LevelFile::Block& block)
{
    const Quat turn = Quat::Euler(block.rotation.x, block.rotation.y, block.rotation.z);
    const Vec3 half = block.size * 0.5f;
    // The low three bits of i choose the sign along x, y and z, which covers the eight corners: i
    // = 5, binary 101, is +x, -y, +z. Turning each corner matters because a rotated block can
    // reach further along an axis than its size suggests.
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner = block.position + turn * Vec3{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                                         (i & 4) ? half.z : -half.z};
        for (const float along : {corner.x, corner.y, corner.z}) {
            // An unrotated block 10 wide at x = 125 has corners at 120 and 130, and the second is
            // refused. The test is negated so that a NaN, which very large figures can produce, is
            // refused as well: it compares false with everything.
            if (!(std::fabs(along) <= kMaxReach)) {
                item.Fail("", "a block within " + Number(kMaxReach) +
                                  " units of the origin along each axis (a level fits in " + Number(2 * kMaxReach) +
                                  " units a side, which bounds its navigation mesh); a corner of this one reaches " +
                                  Number(std::fabs(along)));
            }
        }
    }
}

LevelFile::Volume ReadVolume(const JsonReader& item)
{
    const Vec3 size = item.Vector("size");
    // A size of 0 along one axis is refused too, so even a flat floor needs some thickness.
    if (size.x <= 0.0f || size.y <= 0.0f || size.z <= 0.0f) {
        item.Fail("size", "three sizes above 0");
    }
    return {item.Vector("position"), size};
}

std::vector<LevelFile::Volume> ReadVolumes(const JsonReader& root, std::string_view field)
{
    std::vector<LevelFile::Volume> volumes;
    for (const JsonReader& item : root.Objects(field)) {
        volumes.push_back(ReadVolume(item));
    }
    return volumes;
}

LevelFile::Block ReadBlock(const JsonReader& item)
{
    LevelFile::Block block;
    block.kind = item.Text("kind", "box");
    if (block.kind != "box" && block.kind != "ramp") {
        item.Fail("kind", "\"box\" or \"ramp\"");
    }
    const LevelFile::Volume volume = ReadVolume(item);
    block.position = volume.position;
    block.size = volume.size;
    block.rotation = item.Vector("rotation", {});
    block.tag = item.Text("tag", "Untagged");
    // The block's own initial colour is passed as the fallback, which keeps the default in one
    // place, the struct. The readers for lights, doors and lifts do the same.
    block.color = item.Vector("color", block.color);
    block.texture = item.Text("texture", "");
    if (!LevelMaterial::Named(block.texture)) {
        item.Fail("texture", "one of " + LevelMaterial::Names() + ", or none for plain");
    }
    block.walkable = item.Bool("walkable", true);
    // Comes after position, size and rotation have been read, since the corners depend on all
    // three.
    CheckReach(item, block);
    return block;
}

LevelFile::Light ReadLight(const JsonReader& item)
{
    LevelFile::Light light;
    // Required, unlike the kind of a block or a door, which falls back to "box" or "single".
    light.kind = item.Text("kind");
    if (light.kind != "directional" && light.kind != "point" && light.kind != "spot") {
        item.Fail("kind", "\"directional\", \"point\" or \"spot\"");
    }
    light.position = item.Vector("position", {});
    light.rotation = item.Vector("rotation", {});
    light.color = item.Vector("color", light.color);
    light.intensity = item.Float("intensity", light.intensity);
    light.range = item.Float("range", light.range);
    light.spotAngle = item.Float("spotAngle", light.spotAngle);
    return light;
}

LevelFile::Door ReadDoor(const JsonReader& item)
{
    LevelFile::Door door;
    const std::string kind = item.Text("kind", "single");
    if (kind != "single" && kind != "double") {
        item.Fail("kind", "\"single\" or \"double\"");
    }
    // The check above leaves two possible words, so anything that is not "double" is "single"
    // here.
    door.isDouble = kind == "double";
    door.position = item.Vector("position");
    door.yaw = item.Float("yaw", 0.0f);
    door.width = item.Float("width", door.width);
    door.height = item.Float("height", door.height);
    door.openValue = item.Int("openValue", door.openValue);
    door.closeValue = item.Int("closeValue", door.closeValue);
    // Checked after the fallback has been applied, so the struct's default has to be one of the
    // two accepted values itself; it is 88.
    if (door.openValue != 88 && door.openValue != -88) {
        item.Fail("openValue", "88 or -88");
    }
    return door;
}

LevelFile::Lift ReadLift(const JsonReader& item)
{
    LevelFile::Lift lift;
    lift.position = item.Vector("position");
    lift.size = item.Vector("size", lift.size);
    lift.travel = item.Vector("travel", lift.travel);
    lift.travelSeconds = item.Float("travelSeconds", lift.travelSeconds);
    lift.pauseSeconds = item.Float("pauseSeconds", lift.pauseSeconds);
    // Tested on the final value, so a lift without this field passes with its default of 4
    // seconds, while an explicit 0 is refused.
    if (lift.travelSeconds <= 0.0f) {
        item.Fail("travelSeconds", "a time above 0");
    }
    return lift;
}

// Joins the registered names that carry the monster prefix, so a refusal lists the monsters the
// registry holds at that moment, including those registered from data files.
std::string MonsterNames(const TemplateRegistry& templates)
{
    std::string names;
    for (const std::string& name : templates.Names()) {
        if (name.starts_with(kMonsterPrefix)) {
            names += (names.empty() ? "" : ", ") + name;
        }
    }
    return names;
}

std::vector<const Template*> ReadMonsters(const JsonReader& config, const TemplateRegistry& templates)
{
    // Unknown names are already refused in this call, so the loop below can follow each pointer
    // and only has to tell monsters from other templates.
    std::vector<const Template*> monsters = config.TemplatesNamed("enemies", templates);
    const std::string names = MonsterNames(templates);
    if (monsters.empty()) {
        config.Fail("enemies", "a list of at least one monster template (" + names +
                                   "); a level without monsters cannot be won");
    }
    for (std::size_t i = 0; i < monsters.size(); ++i) {
        if (!monsters[i]->name.starts_with(kMonsterPrefix)) {
            // The index is written into the field name, so the message points at the entry itself,
            // for example config.enemies[2].
            config.Fail("enemies[" + std::to_string(i) + "]",
                        "a monster template (" + names + "), not '" + monsters[i]->name + "'");
        }
    }
    return monsters;
}

LevelScriptables ReadConfig(const JsonReader& config, const TemplateRegistry& templates)
{
    LevelScriptables scriptables;
    scriptables.enemies = ReadMonsters(config, templates);
    scriptables.enemyOnNavMesh = config.Bool("enemyOnNavMesh");
    for (const JsonReader& item : config.Objects("collectItems")) {
        CollectItem collect;
        collect.itemTag = item.Text("itemTag");
        collect.itemName = item.Text("itemName");
        collect.itemPrefab = &item.TemplateNamed("itemPrefab", templates);
        collect.itemIcon = item.Text("itemIcon", "");
        collect.collectCount = item.Int("collectCount");
        collect.spawnToolItemsOnNavmesh = item.Bool("spawnToolItemsOnNavmesh");
        // A count of 0 is allowed; only negative ones are refused.
        if (collect.collectCount < 0) {
            item.Fail("collectCount", "a count of 0 or more");
        }
        scriptables.collectItems.push_back(std::move(collect));
    }
    return scriptables;
}

// Where NEXT and RETRY lead must exist: the menu (0) or a level of the folder.
void CheckSceneReferences(const std::vector<LevelFile>& levels)
{
    // Starts with the menu, which has no level file. With levels 1 and 2 the accepted targets are
    // 0, 1 and 2, so a nextScene of 3 is refused with that list in the message.
    std::set<int> scenes{0};
    std::string known = "0 (the menu)";
    for (const LevelFile& level : levels) {
        scenes.insert(level.scene);
        known += ", " + std::to_string(level.scene);
    }
    // A second pass, because a level may lead to one that stands later in the list; the set must
    // be complete before the first lookup.
    for (const LevelFile& level : levels) {
        for (const auto& [field, scene] :
             {std::pair{"nextScene", level.nextScene}, std::pair{"retryScene", level.retryScene}}) {
            if (scenes.count(scene) == 0) {
                throw DataError(level.path + ": field '" + field + "': expected a scene that exists (" + known +
                                "), not " + std::to_string(scene));
            }
        }
    }
}

} // namespace

LevelFile LevelFileLoader::Load(const std::filesystem::path& file, const TemplateRegistry& templates)
{
    // Has to live until the end of this function, because root and the readers made from it refer
    // into it.
    const nlohmann::json json = JsonReader::ParseFile(file);
    const JsonReader root(json, file.string(), "");
    LevelFile level;
    level.path = file.string();
    level.name = root.NonEmptyText("name");
    level.scene = root.Int("scene");
    if (level.scene < 1) {
        root.Fail("scene", "a scene number of 1 or more (0 is the menu)");
    }
    // Without this field RETRY leads back to the same level. nextScene has no such fallback: each
    // file must state it, with 0 for the menu.
    level.retryScene = root.Int("retryScene", level.scene);
    level.nextScene = root.Int("nextScene");
    level.hint = root.Text("hint", "");
    level.torchOn = root.Bool("torchOn", false);

    // The section is optional, and so is each field in it; whatever is left out keeps the value
    // LevelFile starts with.
    if (root.Has("environment")) {
        const JsonReader environment = root.Object("environment");
        level.ambientColor = environment.Vector("ambientColor", level.ambientColor);
        level.fogColor = environment.Vector("fogColor", level.fogColor);
        level.fogStart = environment.Float("fogStart", level.fogStart);
        level.fogEnd = environment.Float("fogEnd", level.fogEnd);
    }
    const JsonReader player = root.Object("playerStart");
    level.playerStart = player.Vector("position");
    level.playerYaw = player.Float("yaw", 0.0f);
    level.spawnManagerPosition = root.Vector("spawnManagerPosition", {});

    level.config = ReadConfig(root.Object("config"), templates);
    // The one list of this function that must be there with at least one entry; lights, volumes,
    // doors, lifts and objects may be left out and then stay empty.
    for (const JsonReader& item : root.Objects("geometry", 1)) {
        level.geometry.push_back(ReadBlock(item));
    }
    for (const JsonReader& item : root.Objects("lights")) {
        level.lights.push_back(ReadLight(item));
    }
    level.spawnAreas = ReadVolumes(root, "spawnAreas");
    level.dangerZones = ReadVolumes(root, "dangerZones");
    level.traps = ReadVolumes(root, "traps");
    for (const JsonReader& item : root.Objects("doors")) {
        level.doors.push_back(ReadDoor(item));
    }
    for (const JsonReader& item : root.Objects("lifts")) {
        level.lifts.push_back(ReadLift(item));
    }
    for (const JsonReader& item : root.Objects("objects")) {
        LevelFile::Placed placed;
        placed.source = &item.TemplateNamed("template", templates);
        // Taken from the resolved template, so the name and the source pointer cannot disagree.
        placed.templateName = placed.source->name;
        placed.position = item.Vector("position");
        placed.rotation = item.Vector("rotation", {});
        level.objects.push_back(std::move(placed));
    }
    // Joins two sections, so it has to wait until both config and spawnAreas have been read.
    if (!level.config.enemyOnNavMesh && !level.config.enemies.empty() && level.spawnAreas.empty()) {
        root.Fail("spawnAreas", "at least one spawn box when config.enemyOnNavMesh is false");
    }
    return level;
}

std::vector<LevelFile> LevelFileLoader::LoadFolder(const std::filesystem::path& folder, const TemplateRegistry& templates)
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        // The match is exact, so other files in the folder are passed over, and subfolders are not
        // searched.
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // A folder that cannot be opened sets ec and leaves the loop without entries. Tested before
    // the empty list, as otherwise a missing folder would be reported as one without level files.
    if (ec) {
        throw DataError(folder.string() + ": cannot be read; expected the folder of level files");
    }
    if (files.empty()) {
        throw DataError(folder.string() + ": holds no level file; expected at least one (*.json)");
    }
    // Directory order is unspecified; sorting makes the first error reported the same on each run
    // and system.
    std::sort(files.begin(), files.end());
    std::vector<LevelFile> levels;
    std::map<int, std::string> byScene;
    for (const auto& file : files) {
        LevelFile level = Load(file, templates);
        // emplace leaves an existing entry alone and returns it, so the message can name both
        // files: the current one and the earlier one that holds the number.
        if (const auto [it, fresh] = byScene.emplace(level.scene, level.path); !fresh) {
            throw DataError(level.path + ": field 'scene': expected a scene number no other level uses (" +
                            std::to_string(level.scene) + " is also in " + it->second + ")");
        }
        levels.push_back(std::move(level));
    }
    // Path order is not scene order: "level10.json" sorts before "level2.json". The numbers are
    // unique by now, so this order is unambiguous.
    std::sort(levels.begin(), levels.end(), [](const LevelFile& a, const LevelFile& b) { return a.scene < b.scene; });
    CheckSceneReferences(levels);
    return levels;
}

} // namespace zv
