// Any level file either loads into a level that keeps the loader's promises or is refused with a DataError.
#include "LoaderInput.h"
#include "Require.h"

#include "content/DataError.h"
#include "content/LevelFileLoader.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// Fails when a component is NaN or infinite.
bool Finite(const zv::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A NaN component fails, since every comparison with NaN is false, but infinity passes. Callers
// therefore ask for Finite on the same vector as well.
bool Positive(const zv::Vec3& v) { return v.x > 0.0f && v.y > 0.0f && v.z > 0.0f; }

// Looks the name up and compares addresses, so a null pointer or a template that is not the
// registry's own object fails.
bool Registered(const zv::Template* source)
{
    return source != nullptr && zv::fuzz::Templates().Find(source->name) == source;
}

// Compares whole numbers with the raw JSON, which shows a value that was cut, wrapped or rounded
// on its way into the level. The last argument of LoadedAsWritten is what a field must load as
// when the file leaves it out.
void CheckWholeNumbers(const zv::LevelFile& level, const nlohmann::json& file)
{
    using zv::fuzz::LoadedAsWritten;
    using zv::fuzz::Require;
    // A level without `retryScene` retries itself: with `scene` 3 and no `retryScene`, the loaded
    // value must be 3. A missing `nextScene` must load as -1.
    Require(LoadedAsWritten(file, "scene", level.scene, -1) &&
                LoadedAsWritten(file, "retryScene", level.retryScene, level.scene) &&
                LoadedAsWritten(file, "nextScene", level.nextScene, -1),
            "scene numbers as the file writes them");
    for (std::size_t i = 0; i < level.doors.size(); ++i) {
        const nlohmann::json& written = file["doors"][i];
        // A door that names neither value must load as 88 and 0.
        Require(LoadedAsWritten(written, "openValue", level.doors[i].openValue, 88) &&
                    LoadedAsWritten(written, "closeValue", level.doors[i].closeValue, 0),
                "door values as the file writes them");
    }
    const auto& items = level.config.collectItems;
    // `config` and `collectItems` are indexed only inside the loop, so a file without them is not
    // touched as long as no items were loaded.
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The fallback of -1 contradicts the count of 0 or more that CheckLevel asks for, so an
        // item without a written count cannot pass both.
        Require(LoadedAsWritten(file["config"]["collectItems"][i], "collectCount", items[i].collectCount, -1),
                "collect counts as the file writes them");
    }
}

// Judges the loaded level on its own, without the JSON: required parts exist, numbers are finite,
// and references lead to registered templates.
void CheckLevel(const zv::LevelFile& level)
{
    using zv::fuzz::Require;
    Require(!level.name.empty() && level.scene >= 1, "a named level with a scene of 1 or more");
    Require(!level.geometry.empty(), "at least one block");
    Require(Finite(level.ambientColor) && Finite(level.fogColor) && std::isfinite(level.fogStart) &&
                std::isfinite(level.fogEnd) && Finite(level.playerStart) && std::isfinite(level.playerYaw) &&
                Finite(level.spawnManagerPosition),
            "finite environment and player start");
    for (const auto& block : level.geometry) {
        Require(block.kind == "box" || block.kind == "ramp", "a block is a box or a ramp");
        Require(Positive(block.size) && Finite(block.size) && Finite(block.position) && Finite(block.rotation) &&
                    Finite(block.color),
                "a block has finite numbers and sizes above 0");
    }
    for (const auto& light : level.lights) {
        Require(Finite(light.position) && Finite(light.rotation) && Finite(light.color) && std::isfinite(light.intensity) &&
                    std::isfinite(light.range) && std::isfinite(light.spotAngle),
                "a light has finite numbers");
    }
    // The three lists share one set of rules, so the loop runs over pointers to them and copies
    // nothing.
    for (const auto* volumes : {&level.spawnAreas, &level.dangerZones, &level.traps}) {
        for (const auto& volume : *volumes) {
            Require(Positive(volume.size) && Finite(volume.size) && Finite(volume.position),
                    "a volume has finite numbers and sizes above 0");
        }
    }
    for (const auto& door : level.doors) {
        Require(door.openValue == 88 || door.openValue == -88, "a door opens by 88 or -88");
        Require(Finite(door.position) && std::isfinite(door.yaw) && std::isfinite(door.width) && std::isfinite(door.height),
                "a door has finite numbers");
    }
    for (const auto& lift : level.lifts) {
        // The comparison rejects zero, negative times and NaN; isfinite is still needed for
        // infinity.
        Require(lift.travelSeconds > 0.0f && std::isfinite(lift.travelSeconds), "a lift travels for a finite time above 0");
        Require(Finite(lift.position) && Finite(lift.size) && Finite(lift.travel) && std::isfinite(lift.pauseSeconds),
                "a lift has finite numbers");
    }
    for (const auto& placed : level.objects) {
        // Registered must stay on the left: it rejects a null source before `placed.source->name`
        // is read.
        Require(Registered(placed.source) && placed.templateName == placed.source->name, "a placed object names its template");
        Require(Finite(placed.position) && Finite(placed.rotation), "a placed object has finite numbers");
    }
    // An empty enemy list passes.
    Require(std::all_of(level.config.enemies.begin(), level.config.enemies.end(), Registered), "enemies are templates");
    for (const auto& item : level.config.collectItems) {
        Require(Registered(item.itemPrefab) && item.collectCount >= 0, "a collect item has a template and a count");
    }
    // Spawn areas are needed only when there are enemies and they are not placed on the navigation
    // mesh. Two enemies with `enemyOnNavMesh` false and no spawn area break the rule; no enemies
    // at all do not.
    Require(level.config.enemyOnNavMesh || level.config.enemies.empty() || !level.spawnAreas.empty(),
            "enemies off the navigation mesh have somewhere to spawn");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One memory file for all runs; Hold replaces its contents each time.
    static zv::fuzz::MemoryFile file;
    const auto& path = file.Hold(data, size);
    try {
        const zv::LevelFile level = zv::LevelFileLoader::Load(path, zv::fuzz::Templates());
        // Runs before the comparison with the file, so a level without a usable scene number is
        // reported here first.
        CheckLevel(level);
        CheckWholeNumbers(level, zv::fuzz::ParsedInput(data, size));
    } catch (const zv::DataError&) {
        // The expected refusal; anything else escapes and is a finding.
    }
    return 0;
}
