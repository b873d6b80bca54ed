/*
 * Feeds small JSON files to the loaders for the gun catalogue, levels, gun figures and monsters,
 * and checks both the values read and the exact refusals. A test builds its text from a valid
 * sample with one piece changed, writes it to a temporary folder of its own, and loads it through
 * ErrorOf, which turns a DataError into a string to search. Because the rest of the sample stays
 * valid, the message can be tied to the changed piece. The last monster test goes through
 * GameContent::Load on a copy of the real assets instead.
 */
#include "content/CatalogueLoader.h"
#include "content/DataError.h"
#include "content/GameContent.h"
#include "content/GunFiguresLoader.h"
#include "content/LevelFileLoader.h"
#include "content/MonsterFileLoader.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zv {
namespace {

namespace fs = std::filesystem;

class DataFiles : public ::testing::Test {
protected:
    DataFiles()
    {
        // mkdtemp overwrites the six X's in place with a unique suffix, so the pattern has to be a
        // writable string. Each test then works in its own folder, and tests running at once
        // cannot overwrite each other's files.
        std::string pattern = (fs::temp_directory_path() / "zorvane-data-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        // These are the names the samples refer to. Monster.Zombie is the one name with the
        // monster prefix, which is why the refusals below list it alone; a name added here with
        // that prefix would change those messages.
        for (const char* name : {"PistolMenu", "Pistol", "RifleMenu", "Rifle", "Monster.Zombie", "Purse", "FirstAid"}) {
            templates_.Register(name, [](Engine& e) -> SceneObject& { return e.CreateObject("t"); });
        }
    }
    ~DataFiles() override { fs::remove_all(dir_); }

    fs::path Write(const std::string& name, const std::string& text) const
    {
        // The name may include a subfolder, such as "levels/a.json", but that folder has to exist
        // already because a stream does not create it.
        const fs::path file = dir_ / name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a loader opens the file. Writing the same name again replaces the old content, which the
        // table tests rely on.
        std::ofstream(file) << text;
        return file;
    }

    // The error message a load gives, or "" when it loads.
    template <class Load>
    static std::string ErrorOf(Load&& load)
    {
        // Only DataError becomes text. Any other exception passes through and fails the test, so a
        // loader cannot satisfy a refusal case by throwing something else.
        try {
            load();
        } catch (const DataError& error) {
            return error.what();
        }
        return "";
    }

    fs::path dir_;
    TemplateRegistry templates_;
};

std::string Gun(const std::string& code, const std::string& extra = "")
{
    // `extra` lands after the last field, just before the closing brace, so it has to begin with a
    // comma. "Pistol" occurs twice, as gunType and as gameGun, but only gameGun's is followed
    // directly by the brace.
    return R"({"gunName": "G", "gunCountry": "Nowhere", "originFlag": "flag", "gunType": "Pistol", "gunCode": ")" + code +
           R"(", "gunPrice": 0, "bulletFireRate": 2.5, "shootingRange": 40, "bulletCount": 8,)" +
           R"( "menuGan": "PistolMenu", "gameGun": "Pistol")" + extra + "}";
}

TEST_F(DataFiles, CatalogueLoadsInOrderWithResolvedTemplates)
{
    // The second gun carries a field named "extra" and still has to load, so unknown fields are
    // not an error.
    const fs::path file = Write("guns.json", "{\"guns\": [" + Gun("P9") + "," + Gun("AK", ", \"extra\": 1") + "]}");
    const GunListScriptable catalogue = CatalogueLoader::Load(file, templates_);
    ASSERT_EQ(catalogue.guns.size(), 2u);
    EXPECT_EQ(catalogue.guns[1].gunCode, "AK");
    // The loader must store the very entry the registry finds for that name, not the name's text.
    EXPECT_EQ(catalogue.guns[0].gameGun, templates_.Find("Pistol"));
    EXPECT_FLOAT_EQ(catalogue.guns[0].bulletFireRate, 2.5f);
}

TEST_F(DataFiles, CatalogueRefusalsNameTheFileTheFieldAndWhatWasExpected)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    // The lists hold two guns where the fault lies inside an entry, since a shorter list is
    // refused for its length first. The 'Laser' case searches for the nine characters "Pistol"}
    // with the brace, so gameGun is replaced and gunType is left alone. In the case with an empty
    // second object, the message must be about the first gun's missing gunCountry, so the earliest
    // fault is the one reported.
    const std::vector<Case> cases = {
        {"{\"guns\": [" + Gun("P9") + "]}", "field 'guns': expected a list of at least 2 objects"},
        {"{\"guns\": [" + Gun("P9") + "," + Gun("P9") + "]}", "field 'guns[1].gunCode': expected a code no other gun has"},
        {"{\"guns\": [" + Gun("P9") + "," + Gun("BANK") + "]}", "field 'guns[1].gunCode': expected a code other than"},
        {"{\"guns\": [" + Gun("P9") + "," + Gun("") + "]}", "field 'guns[1].gunCode': expected a non-empty text"},
        {R"({"guns": [{"gunName": "G"}, {}]})", "field 'guns[0].gunCountry' is missing; expected a text"},
        {"{\"guns\": [" + Gun("P9") + "," + Gun("X").replace(Gun("X").find("\"Pistol\"}"), 9, "\"Laser\"}") + "]}",
         "field 'guns[1].gameGun': unknown template 'Laser'"},
        {"{\"guns\": 5}", "field 'guns': expected a list of at least 2 objects"},
        {"[1, 2]", "expected a JSON object at the top"},
        {"{\"guns\": [", "is not valid JSON"},
    };
    for (const Case& c : cases) {
        const fs::path file = Write("guns.json", c.text);
        const std::string error = ErrorOf([&] { CatalogueLoader::Load(file, templates_); });
        EXPECT_NE(error.find(c.expected), std::string::npos) << "for " << c.text << "\ngot: " << error;
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the file's path.
        EXPECT_EQ(error.rfind(file.string(), 0), 0u) << error;
    }
    EXPECT_NE(ErrorOf([&] { CatalogueLoader::Load(dir_ / "none.json", templates_); }).find("cannot be read"),
              std::string::npos);
}

// The tests replace pieces of this text by exact match, spaces included, so reformatting it breaks
// them. It leaves out torchOn and retryScene on purpose of showing what a level gets without them:
// unlit, and a retryScene of 1, its own scene number.
constexpr const char* kLevel = R"({
  "name": "Yard", "scene": 1, "nextScene": 2,
  "playerStart": {"position": [0, 1, 0], "yaw": 90},
  "config": {
    "enemies": ["Monster.Zombie", "Monster.Zombie", "Monster.Zombie"], "enemyOnNavMesh": false,
    "collectItems": [{"itemTag": "Purse", "itemName": "Purse", "itemPrefab": "Purse", "collectCount": 2,
                      "spawnToolItemsOnNavmesh": true}]
  },
  "geometry": [{"position": [0, -0.5, 0], "size": [80, 1, 80], "tag": "Untagged"},
               {"kind": "ramp", "position": [5, 0, 5], "size": [2, 0.2, 6], "rotation": [-15, 0, 0]}],
  "spawnAreas": [{"position": [40, 0, 0], "size": [4, 2, 4]}],
  "dangerZones": [{"position": [0, 1, 30], "size": [10, 3, 10]}],
  "doors": [{"kind": "double", "position": [10, 0, 0], "openValue": -88}],
  "lifts": [{"position": [20, 0, 0]}],
  "objects": [{"template": "FirstAid", "position": [3, 0.5, 3]}]
})";

// The sample level file with one piece of its text replaced.
std::string LevelWith(const std::string& from, const std::string& to)
{
    std::string text = kLevel;
    // Only the first occurrence is replaced. If `from` is not in the sample, find gives npos and
    // replace throws std::out_of_range, so a stale fragment fails its test instead of silently
    // loading the unchanged sample.
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST_F(DataFiles, LevelFileLoadsConfigurationAndScene)
{
    const LevelFile level = LevelFileLoader::Load(Write("level1.json", kLevel), templates_);
    EXPECT_EQ(level.name, "Yard");
    EXPECT_EQ(level.retryScene, 1);
    // The same template is named three times and has to give three entries: repeats count and are
    // not merged.
    ASSERT_EQ(level.config.enemies.size(), 3u);
    EXPECT_EQ(level.config.enemies[2], templates_.Find("Monster.Zombie"));
    EXPECT_FALSE(level.config.enemyOnNavMesh);
    ASSERT_EQ(level.config.collectItems.size(), 1u);
    EXPECT_EQ(level.config.collectItems[0].collectCount, 2);
    EXPECT_EQ(level.geometry[1].kind, "ramp");
    EXPECT_TRUE(level.doors[0].isDouble);
    EXPECT_EQ(level.doors[0].openValue, -88);
    EXPECT_EQ(level.objects[0].templateName, "FirstAid");
    EXPECT_FLOAT_EQ(level.playerYaw, 90.0f);
}

TEST_F(DataFiles, TorchOnAtStartIsOffUnlessTheLevelSaysSo)
{
    EXPECT_FALSE(LevelFileLoader::Load(Write("level1.json", kLevel), templates_).torchOn);
    for (const bool on : {true, false}) {
        // The flag is inserted after the scene number, and both values are tried, so a loader that
        // merely took the field's presence as true would fail on false.
        const std::string text = LevelWith("\"scene\": 1,", std::string("\"scene\": 1, \"torchOn\": ") + (on ? "true," : "false,"));
        EXPECT_EQ(LevelFileLoader::Load(Write("level1.json", text), templates_).torchOn, on);
    }
}

TEST_F(DataFiles, LevelFileRefusals)
{
    const auto with = [](const std::string& from, const std::string& to) { return LevelWith(from, to); };
    // Values of the wrong kind are refused rather than converted: 2.5 is not cut to 2, and neither
    // 1 nor "yes" passes for true. The index in a message is that of the faulty element, as with
    // 'Dragon' at enemies[1]. The texture case stops after "noise", so the list of accepted names
    // can grow without touching this test.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {with("\"Monster.Zombie\", \"Monster.Zombie\", \"Monster.Zombie\"", "\"Monster.Zombie\", \"Dragon\""),
         "field 'config.enemies[1]': unknown template 'Dragon'"},
        {with("\"scene\": 1", "\"scene\": 0"), "field 'scene': expected a scene number of 1 or more"},
        {with("\"size\": [80, 1, 80]", "\"size\": [80, 1]"), "field 'geometry[0].size': expected a list of three numbers"},
        {with("\"size\": [80, 1, 80]", "\"size\": [80, 1, 80], \"texture\": \"marble\""),
         "field 'geometry[0].texture': expected one of \"noise\", "},
        {with("\"openValue\": -88", "\"openValue\": 45"), "field 'doors[0].openValue': expected 88 or -88"},
        {with("\"enemyOnNavMesh\": false", "\"enemyOnNavMesh\": \"no\""), "field 'config.enemyOnNavMesh': expected true or false"},
        {with("\"spawnAreas\": [{\"position\": [40, 0, 0], \"size\": [4, 2, 4]}],", ""), "field 'spawnAreas': expected at least one spawn box"},
        {with("\"playerStart\"", "\"start\""), "field 'playerStart' is missing"},
        {with("\"collectCount\": 2", "\"collectCount\": 2.5"), "field 'config.collectItems[0].collectCount': expected a whole number"},
        {with("\"scene\": 1,", "\"scene\": 1, \"torchOn\": \"yes\","), "field 'torchOn': expected true or false"},
        {with("\"scene\": 1,", "\"scene\": 1, \"torchOn\": 1,"), "field 'torchOn': expected true or false"},
    };
    for (const auto& [text, expected] : cases) {
        const fs::path file = Write("bad.json", text);
        const std::string error = ErrorOf([&] { LevelFileLoader::Load(file, templates_); });
        EXPECT_NE(error.find(expected), std::string::npos) << "expected: " << expected << "\ngot: " << error;
        EXPECT_NE(error.find(file.string()), std::string::npos) << "the file is named: " << error;
    }
}

TEST_F(DataFiles, FolderRefusesTwoLevelsWithOneSceneNumber)
{
    // The folder comes first because Write does not create it. Both files hold the same level, so
    // each is valid alone and only the shared scene number 1 can be at fault.
    fs::create_directory(dir_ / "levels");
    Write("levels/a.json", kLevel);
    Write("levels/b.json", kLevel);
    const std::string error = ErrorOf([&] { LevelFileLoader::LoadFolder(dir_ / "levels", templates_); });
    EXPECT_NE(error.find("expected a scene number no other level uses"), std::string::npos) << error;
}

// Levels that would load but could never be won, or whose navigation bake would take the memory of the phone.
TEST_F(DataFiles, LevelsThatCannotBeWonOrBakedAreRefused)
{
    const auto with = [](const std::string& from, const std::string& to) { return LevelWith(from, to); };
    const std::string monsters = "\"Monster.Zombie\", \"Monster.Zombie\", \"Monster.Zombie\"";
    const std::string floor = "\"size\": [80, 1, 80]";
    // 'Purse' is a registered template, so it has to be refused for not being a monster rather
    // than for being unknown. For geometry the reach is that of a corner: a 20000 block reaches
    // 10000, half its size. The block at height 300 and 1 thick has corners at 299.5 and 300.5,
    // and the message quotes the lower one. 3e38 still fits in a float, whose limit is about
    // 3.4e38, so that block must be refused for its reach and not as an unreadable size.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {with(monsters, ""), "field 'config.enemies': expected a list of at least one monster template (Monster.Zombie)"},
        {with(monsters, "\"Monster.Zombie\", \"Purse\""),
         "field 'config.enemies[1]': expected a monster template (Monster.Zombie), not 'Purse'"},
        {with(floor, "\"size\": [2000, 1, 2000]"),
         "field 'geometry[0]': expected a block within 128 units of the origin along each axis"},
        {with(floor, "\"size\": [20000, 1, 20000]"), "a corner of this one reaches 10000"},
        {with(floor, "\"size\": [80, 1, 80], \"rotation\": [0, 45, 0], \"position\": [0, 300, 0]"), "a corner of this one reaches 299.5"},
        // 200 units across fits unturned, but its corners reach 141 when turned by 45 degrees.
        {with(floor, "\"size\": [200, 1, 200], \"rotation\": [0, 45, 0]"), "a corner of this one reaches 141.4"},
        {with(floor, "\"size\": [3e38, 1, 3e38], \"rotation\": [30, 45, 0]"), "field 'geometry[0]': expected a block within"},
    };
    for (const auto& [text, expected] : cases) {
        const fs::path file = Write("bad.json", text);
        const std::string error = ErrorOf([&] { LevelFileLoader::Load(file, templates_); });
        // The path must come first and be followed by a colon and a space, which is stricter than
        // finding it somewhere in the message.
        EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(expected), std::string::npos) << "expected: " << expected << "\ngot: " << error;
    }
    // A block 256 across has its corners exactly at 128, and that still loads: the limit is
    // inclusive.
    EXPECT_EQ(ErrorOf([&] { LevelFileLoader::Load(Write("edge.json", with(floor, "\"size\": [256, 1, 256]")), templates_); }), "");
}

TEST_F(DataFiles, FolderRefusesScenesThatDoNotExistAndAFolderWithoutLevels)
{
    const fs::path levels = dir_ / "levels";
    fs::create_directory(levels);
    // Each call reads the folder afresh, so the test can change the files between calls and see
    // the effect.
    const auto folderError = [&] { return ErrorOf([&] { LevelFileLoader::LoadFolder(levels, templates_); }); };
    EXPECT_NE(folderError().find(levels.string() + ": holds no level file; expected at least one (*.json)"),
              std::string::npos);

    Write("levels/a.json", kLevel);  // scene 1, next 2
    // Level a leads to scene 2, which exists only once b.json has that number. Level b leads to 0,
    // the menu, which counts as existing although no file defines it.
    Write("levels/b.json", LevelWith("\"scene\": 1, \"nextScene\": 2", "\"scene\": 2, \"nextScene\": 0"));
    // This clean load is the baseline: the refusals that follow can then come only from the scene
    // numbers put into b.json.
    EXPECT_EQ(folderError(), "");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\"scene\": 2, \"nextScene\": 99", "b.json: field 'nextScene': expected a scene that exists (0 (the menu), 1, 2), not 99"},
        {"\"scene\": 2, \"nextScene\": 0, \"retryScene\": -1", "b.json: field 'retryScene': expected a scene that exists"},
    };
    // Each case overwrites b.json from the original sample, so changes do not pile up. The scene
    // number stays 2 throughout, or level a's own nextScene would be the one refused.
    for (const auto& [scenes, expected] : cases) {
        Write("levels/b.json", LevelWith("\"scene\": 1, \"nextScene\": 2", scenes));
        EXPECT_NE(folderError().find(expected), std::string::npos) << folderError();
    }
    // A folder that is absent gets a different message from one that exists but holds no level.
    EXPECT_NE(ErrorOf([&] { LevelFileLoader::LoadFolder(dir_ / "absent", templates_); }).find("absent: cannot be read"),
              std::string::npos);
}

} // namespace
} // namespace zv

namespace zv {
namespace {

TEST_F(DataFiles, NumbersOutOfRangeAreRefusedNotWrappedOrMadeInfinite)
{
    const auto with = [](const std::string& from, const std::string& to) { return LevelWith(from, to); };
    // The integers are picked so that wrapping would hide the fault: 18446744073709551528 is 2^64
    // - 88, which wraps to -88, a permitted openValue, and 18446744073709551614 wraps to -2. 1e400
    // is beyond a double, so it fails while the JSON is read. 1e39 fits a double but not a float,
    // where it would turn into infinity, so it is caught at the field.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {with("\"scene\": 1", "\"scene\": 1e400"), "holds a number too large to read"},
        {with("\"openValue\": -88", "\"openValue\": 18446744073709551528"), "field 'doors[0].openValue': expected a whole number that fits in 32 bits"},
        {with("\"nextScene\": 2", "\"nextScene\": 18446744073709551614"), "field 'nextScene': expected a whole number that fits in 32 bits"},
        {with("\"size\": [80, 1, 80]", "\"size\": [1e39, 1, 80]"), "field 'geometry[0].size': expected a list of three numbers"},
    };
    for (const auto& [text, expected] : cases) {
        const fs::path file = Write("range.json", text);
        const std::string error = ErrorOf([&] { LevelFileLoader::Load(file, templates_); });
        EXPECT_NE(error.find(expected), std::string::npos) << "expected: " << expected << "\ngot: " << error;
    }
    // The first gun now has bulletFireRate twice, 2.5 and then 1e39. The test depends on the later
    // one being used; if the first won, the file would load.
    const fs::path guns = Write("guns.json", "{\"guns\": [" + Gun("P9", ", \"bulletFireRate\": 1e39") + "," + Gun("X") + "]}");
    EXPECT_NE(ErrorOf([&] { CatalogueLoader::Load(guns, templates_); }).find("expected a number within"), std::string::npos);
}

} // namespace
} // namespace zv

namespace zv {
namespace {

// How a level gun fires: the entry's fields that GunFiguresLoader reads.
std::string FiringGun(const std::string& gameGun, const std::string& extra = "")
{
    // `extra` comes last so that a field repeated in it overrides the one before it, for example
    // ", \"bulletCount\": 0" over the 8. The refusal cases below depend on this.
    return R"({"gameGun": ")" + gameGun +
           R"(", "look": "Warden", "automatic": false, "bulletCount": 8, "reloadSeconds": 1.1, "firePower": 2)" + extra +
           "}";
}

TEST_F(DataFiles, GunFiguresLoadInCatalogueOrderAndAutomaticGunsKeepTheirInterval)
{
    const std::string automatic = R"(, "automatic": true, "secondsBetweenShots": 0.1)";
    // Here the 20 characters of `, "automatic": false` are cut out and replaced, so the second gun
    // has the field once, followed by the interval an automatic gun must have.
    const std::string text = "{\"guns\": [" + FiringGun("Gun.A") + "," +
                             FiringGun("Gun.B").replace(FiringGun("Gun.B").find(", \"automatic\": false"), 20, automatic) +
                             "]}";
    const std::vector<GunFigures> guns = GunFiguresLoader::Load(Write("guns.json", text));
    ASSERT_EQ(guns.size(), 2u);
    EXPECT_EQ(guns[0].templateName, "Gun.A");
    EXPECT_FALSE(guns[0].automatic);
    // magazineSize is filled from the entry's bulletCount.
    EXPECT_EQ(guns[0].magazineSize, 8);
    EXPECT_FLOAT_EQ(guns[0].reloadSeconds, 1.1f);
    EXPECT_TRUE(guns[1].automatic);
    EXPECT_FLOAT_EQ(guns[1].secondsBetweenShots, 0.1f);
}

TEST_F(DataFiles, GunFigureRefusalsNameTheFileTheFieldAndWhatWasExpected)
{
    // Only the first gun gets the change. The second keeps the list at its minimum of two and is
    // valid, so the error has to name guns[0].
    const auto two = [](const std::string& extra) { return "{\"guns\": [" + FiringGun("Gun.A", extra) + "," + FiringGun("Gun.B") + "]}"; };
    // The interval is tied to the firing mode in both directions: a single-shot gun must not have
    // secondsBetweenShots, and an automatic one must. Lower bounds differ by kind: a bulletCount
    // of 1 is allowed, while reloadSeconds and firePower must be strictly above 0. This loader
    // gets no template registry, so gun names are judged by the 'Gun.' prefix and by being unique
    // in the list.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{\"guns\": [" + FiringGun("Gun.A") + "]}", "field 'guns': expected a list of at least 2 objects"},
        {two(", \"look\": \"Laser\""), "field 'guns[0].look': expected one of the gun looks (Warden, Hound, Saw, Lance), not 'Laser'"},
        {two(", \"secondsBetweenShots\": 0.1"),
         "field 'guns[0].secondsBetweenShots': expected no interval on a gun that fires once per press"},
        {two(", \"automatic\": true"), "field 'guns[0].secondsBetweenShots' is missing; expected a number"},
        {two(", \"automatic\": \"yes\""), "field 'guns[0].automatic': expected true or false"},
        {two(", \"bulletCount\": 0"), "field 'guns[0].bulletCount': expected a whole number from 1 to 1000, not 0"},
        {two(", \"reloadSeconds\": 0"), "field 'guns[0].reloadSeconds': expected a number above 0 and at most 30, not 0"},
        {two(", \"firePower\": -2"), "field 'guns[0].firePower': expected a number above 0 and at most 20, not -2"},
        {"{\"guns\": [" + FiringGun("Pistol") + "," + FiringGun("Gun.B") + "]}",
         "field 'guns[0].gameGun': expected a template name beginning with 'Gun.' (it is 'Pistol')"},
        {"{\"guns\": [" + FiringGun("Gun.B") + "," + FiringGun("Gun.B") + "]}",
         "field 'guns[1].gameGun': expected a level gun no other entry names ('Gun.B' is named twice)"},
    };
    for (const auto& [text, expected] : cases) {
        const fs::path file = Write("guns.json", text);
        const std::string error = ErrorOf([&] { GunFiguresLoader::Load(file); });
        EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(expected), std::string::npos) << "expected: " << expected << "\ngot: " << error;
    }
}

// The figures have to agree with each other as well as lie in range: chaseSpeedMin 5 is not above
// chaseSpeedMax 7, reach 3 is below noticeRange 10, and blowAt 0.72 falls within attackSeconds
// 1.2. Changing one here can shift the bounds quoted in the refusals below.
constexpr const char* kMonster = R"({"template": "Monster.Ghoul", "rig": "Ghoul", "health": 100,
  "wanderSpeed": 1.6, "chaseSpeedMin": 5, "chaseSpeedMax": 7, "acceleration": 14, "turnSpeed": 360,
  "stoppingDistance": 1.4, "noticeRange": 10, "reach": 3, "attackSeconds": 1.2, "blowAt": 0.72, "blowDamage": 34})";

// The monster file of one sample monster, with one piece of its text replaced.
std::string MonstersWith(const std::string& from, const std::string& to)
{
    // Works like LevelWith: the first exact match is replaced, and a piece that is absent throws
    // instead of leaving the sample as it was.
    std::string text = std::string("{\"monsters\": [") + kMonster + "]}";
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST_F(DataFiles, MonsterFileLoadsEachKindsFigures)
{
    // The template stays Monster.Ghoul while the rig becomes Brute, which shows that the rig is
    // read from its own field and not derived from the template's name.
    const std::vector<MonsterFigures> monsters =
        MonsterFileLoader::Load(Write("monsters.json", MonstersWith("\"rig\": \"Ghoul\"", "\"rig\": \"Brute\"")));
    ASSERT_EQ(monsters.size(), 1u);
    EXPECT_EQ(monsters[0].templateName, "Monster.Ghoul");
    EXPECT_EQ(monsters[0].rig, "Brute");
    EXPECT_EQ(monsters[0].health, 100);
    EXPECT_FLOAT_EQ(monsters[0].chaseSpeedMax, 7.0f);
    EXPECT_FLOAT_EQ(monsters[0].blowAt, 0.72f);
    EXPECT_EQ(monsters[0].blowDamage, 34);
}

TEST_F(DataFiles, MonsterFileRefusalsNameTheFileTheFieldAndWhatWasExpected)
{
    // Two identical monsters: each is valid alone, so the repeated template name is the fault, and
    // it is reported on the second entry.
    const std::string second = std::string("{\"monsters\": [") + kMonster + "," + kMonster + "]}";
    // Some cases break a relation between fields rather than a fixed range. A chaseSpeedMax of 4
    // is within 0 to 50 but below chaseSpeedMin 5. A reach of 10 equals noticeRange and is
    // refused, so it must be strictly less. The upper bound of 1.2 for blowAt matches the sample's
    // attackSeconds. A blowDamage of 0 is in range, unlike a health of 0.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{\"monsters\": []}", "field 'monsters': expected a list of at least 1 objects"},
        {"{\"monsters\": [", "is not valid JSON"},
        {second, "field 'monsters[1].template': expected a template no other monster has ('Monster.Ghoul' is used twice)"},
        {MonstersWith("\"Monster.Ghoul\"", "\"Ghoul\""),
         "field 'monsters[0].template': expected a template name beginning with 'Monster.' (it is 'Ghoul')"},
        {MonstersWith("\"rig\": \"Ghoul\"", "\"rig\": \"Dragon\""),
         "field 'monsters[0].rig': expected one of the monster rigs (Ghoul, Brute), not 'Dragon'"},
        {MonstersWith("\"health\": 100", "\"health\": 0"), "field 'monsters[0].health': expected a whole number from 1 to 100000, not 0"},
        {MonstersWith("\"health\": 100", "\"health\": 99.5"), "field 'monsters[0].health': expected a whole number"},
        {MonstersWith("\"wanderSpeed\": 1.6", "\"wanderSpeed\": 0"),
         "field 'monsters[0].wanderSpeed': expected a number above 0 and at most 50, not 0"},
        {MonstersWith("\"chaseSpeedMax\": 7", "\"chaseSpeedMax\": 500"), "field 'monsters[0].chaseSpeedMax': expected a number above 0 and at most 50, not 500"},
        {MonstersWith("\"chaseSpeedMax\": 7", "\"chaseSpeedMax\": 4"),
         "field 'monsters[0].chaseSpeedMax': expected a speed no lower than chaseSpeedMin (5)"},
        {MonstersWith("\"reach\": 3", "\"reach\": 10"), "field 'monsters[0].reach': expected a distance below noticeRange (10)"},
        {MonstersWith("\"blowAt\": 0.72", "\"blowAt\": 1.5"), "field 'monsters[0].blowAt': expected a number above 0.02 and at most 1.2, not 1.5"},
        {MonstersWith("\"blowAt\": 0.72", "\"blowAt\": 0.01"), "field 'monsters[0].blowAt': expected a number above 0.02 and at most 1.2, not 0.01"},
        {MonstersWith(", \"blowDamage\": 34", ""), "field 'monsters[0].blowDamage' is missing; expected a whole number"},
        {MonstersWith("\"blowDamage\": 34", "\"blowDamage\": -1"), "field 'monsters[0].blowDamage': expected a whole number from 0 to 10000, not -1"},
    };
    for (const auto& [text, expected] : cases) {
        const fs::path file = Write("monsters.json", text);
        const std::string error = ErrorOf([&] { MonsterFileLoader::Load(file); });
        EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(expected), std::string::npos) << "expected: " << expected << "\ngot: " << error;
    }
}

// The game's own load, on a copy of the shipped data folder: a monster file that is missing or wrong
// stops it as a wrong gun catalogue does, naming the file.
TEST_F(DataFiles, AMissingOrWrongMonsterFileStopsTheGamesLoad)
{
    const fs::path assets = dir_ / "assets";
    // The test overwrites and deletes a file, so it works on a copy and leaves the shipped data
    // untouched.
    fs::copy(ZORVANE_TEST_ASSETS, assets, fs::copy_options::recursive);
    Engine engine(1);
    // Templates are registered before any load because the data files refer to them by name.
    GameContent::RegisterTemplates(engine);
    const auto loadError = [&] { return ErrorOf([&] { GameContent::Load(engine, assets, GameContext{}); }); };
    // The untouched copy must load first; otherwise a fault elsewhere in the assets could be
    // mistaken for the one planted below.
    ASSERT_EQ(loadError(), "");

    std::ofstream(assets / "monsters.json") << MonstersWith("\"health\": 100", "\"health\": -5");
    // The whole message is compared, so the load has to stop at the monster file and report
    // nothing else.
    EXPECT_EQ(loadError(), (assets / "monsters.json").string() +
                               ": field 'monsters[0].health': expected a whole number from 1 to 100000, not -5");
    fs::remove(assets / "monsters.json");
    EXPECT_EQ(loadError(), (assets / "monsters.json").string() + ": cannot be read; expected a JSON data file there");
}

} // namespace
} // namespace zv
