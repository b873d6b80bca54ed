/*
 * Follows the figures in guns.json and monsters.json to the objects built from them, comparing
 * each spawned gun and monster with its file entry. The same two checks run on the shipped files
 * and on an altered copy written to a temporary folder; the copy shows that the figures come from
 * the data and not from defaults that happen to match. For the copy, the templates must be
 * registered again from that folder before anything is spawned. A last test measures how the
 * difficulty setting scales a blow.
 */
#include "CombatScene.h"

#include "combat/EnemyAi.h"
#include "combat/EnemyAttack.h"
#include "combat/MachineGunShooter.h"
#include "combat/PistolShooter.h"
#include "content/CatalogueLoader.h"
#include "content/GunFiguresLoader.h"
#include "content/JsonReader.h"
#include "content/MonsterFileLoader.h"
#include "content/menu/MenuScene.h"
#include "faults/TempFolder.h"
#include "game/ProgressKeys.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavAgent.h"

#include <filesystem>
#include <fstream>

namespace zv::test {
namespace {

const std::filesystem::path kAssets = ZORVANE_TEST_ASSETS;

// Goes from the object's "Model" child to its animator, and through the controller's state index
// to the clip. The result refers to the clip itself, not to a copy.
const AnimationClip& ClipOf(const SceneObject& root, std::string_view state)
{
    const Animator& animator = *root.transform().FindChild("Model")->object().GetComponent<Animator>();
    const int index = animator.controller->StateIndex(state);
    EXPECT_GE(index, 0) << state;
    return *animator.controller->States()[static_cast<std::size_t>(index)].clip;
}

float EventTime(const AnimationClip& clip, std::string_view operation)
{
    for (const AnimationEvent& event : clip.Events()) {
        if (event.operation == operation) {
            return event.time;
        }
    }
    // A missing event is recorded as a failure here; the -1 only lets the caller carry on to its
    // next check.
    ADD_FAILURE() << clip.name << " has no event " << operation;
    return -1.0f;
}

// Every figure unlike the components' own defaults, so that a figure the templates fail to pass on shows.
void WriteAlteredCopy(const std::filesystem::path& folder)
{
    nlohmann::json guns = JsonReader::ParseFile(kAssets / "guns.json");
    for (nlohmann::json& gun : guns["guns"]) {
        // Adding to the shipped value keeps guns that differed from each other different, so an
        // entry mixed up with another can still show.
        gun["bulletCount"] = gun["bulletCount"].get<int>() + 3;
        gun["reloadSeconds"] = gun["reloadSeconds"].get<float>() + 0.25f;
        gun["firePower"] = 3.5f;
        // The interval is changed for automatic guns alone, as it is compared for those alone.
        if (gun["automatic"].get<bool>()) {
            gun["secondsBetweenShots"] = 0.15f;
        }
    }
    nlohmann::json monsters = JsonReader::ParseFile(kAssets / "monsters.json");
    for (nlohmann::json& monster : monsters["monsters"]) {
        // update() replaces just these keys and leaves the rest of the entry, such as whatever
        // names the template, as shipped. The figures still fit together: the blow at 1.1 falls
        // inside the 2.0 second attack, and the lowest chase speed is below the highest.
        monster.update({{"health", 123}, {"wanderSpeed", 2.5f}, {"chaseSpeedMin", 3.5f}, {"chaseSpeedMax", 8.5f},
                        {"acceleration", 9.0f}, {"turnSpeed", 200.0f}, {"stoppingDistance", 0.8f},
                        {"noticeRange", 12.0f}, {"reach", 2.5f}, {"attackSeconds", 2.0f}, {"blowAt", 1.1f},
                        {"blowDamage", 21}});
    }
    // Each stream is a temporary, closed at the end of its statement, so the file is complete
    // before a loader opens it.
    std::ofstream(folder / "guns.json") << guns.dump();
    std::ofstream(folder / "monsters.json") << monsters.dump();
}

class DataFigureTest : public CombatScene {
protected:
    DataFigureTest() { MenuScene::RegisterTemplates(engine); }  // the card's preview models

    // What the menu's card prints comes from the same entry of guns.json as the gun a level copies.
    void ExpectEveryGunFiresAsItsEntrySays(const std::filesystem::path& folder)
    {
        const GunListScriptable catalogue = CatalogueLoader::Load(folder / "guns.json", engine.templates());
        const std::vector<GunFigures> figures = GunFiguresLoader::Load(folder / "guns.json");
        // The two lists are paired by index below, so a difference in length has to stop the check
        // here.
        ASSERT_EQ(catalogue.guns.size(), figures.size());
        for (std::size_t i = 0; i < figures.size(); ++i) {
            const GunScriptable& card = catalogue.guns[i];
            const GunFigures& entry = figures[i];
            SCOPED_TRACE(card.gunName);
            ASSERT_NE(card.gameGun, nullptr);
            SceneObject& gun = engine.Instantiate(*card.gameGun, Vec3::Zero(), Quat::Identity());
            const auto* shooter = gun.GetComponent<GunShooter>();
            ASSERT_NE(shooter, nullptr);
            EXPECT_EQ(shooter->magazineSize, card.bulletCount);
            EXPECT_FLOAT_EQ(shooter->firePower, entry.firePower);
            // The cast gives null for a gun that is not a MachineGunShooter, so the component's
            // type, the card's wording and the entry's flag must all agree.
            const auto* automatic = dynamic_cast<const MachineGunShooter*>(shooter);
            EXPECT_EQ(automatic != nullptr, card.gunType == "Machine gun") << card.gunType;
            EXPECT_EQ(automatic != nullptr, entry.automatic);
            if (automatic != nullptr) {
                EXPECT_FLOAT_EQ(automatic->secondsBetweenShots, entry.secondsBetweenShots);
            }
            const AnimationClip& reload = ClipOf(gun, "Reload");
            EXPECT_FLOAT_EQ(reload.duration, entry.reloadSeconds);
            // The event that ends the reload sits at the clip's very end, so both times equal the
            // entry's reloadSeconds.
            EXPECT_FLOAT_EQ(EventTime(reload, "ReloadFinished"), entry.reloadSeconds);
        }
    }

    void ExpectEveryMonsterAsItsEntrySays(const std::filesystem::path& folder)
    {
        for (const MonsterFigures& entry : MonsterFileLoader::Load(folder / "monsters.json")) {
            SCOPED_TRACE(entry.templateName);
            // At z = 30 the monster is still on the floor, which ends at 40. No frame runs before
            // the checks, so they read the figures before any update can change them.
            SceneObject& monster = Spawn(entry.templateName, {0.0f, 0.0f, 30.0f});
            const auto& mind = *monster.GetComponent<EnemyAi>();
            const auto& agent = *monster.GetComponent<NavAgent>();
            const auto& claws = *monster.transform().FindChild("Model")->object().GetComponent<EnemyAttack>();
            EXPECT_EQ(mind.health, entry.health);
            EXPECT_FLOAT_EQ(mind.agentSpeed, entry.wanderSpeed);
            EXPECT_FLOAT_EQ(agent.speed, entry.wanderSpeed);
            EXPECT_FLOAT_EQ(mind.chaseSpeedMin, entry.chaseSpeedMin);
            EXPECT_FLOAT_EQ(mind.chaseSpeedMax, entry.chaseSpeedMax);
            EXPECT_FLOAT_EQ(agent.acceleration, entry.acceleration);
            EXPECT_FLOAT_EQ(agent.angularSpeed, entry.turnSpeed);
            EXPECT_FLOAT_EQ(agent.stoppingDistance, entry.stoppingDistance);
            EXPECT_FLOAT_EQ(mind.attackRange, entry.noticeRange);
            // One figure feeds two components: the mind and the claws must hold the same reach.
            EXPECT_FLOAT_EQ(mind.killRange, entry.reach);
            EXPECT_FLOAT_EQ(claws.killRange, entry.reach);
            EXPECT_EQ(claws.blowDamage, entry.blowDamage);
            const AnimationClip& attack = ClipOf(monster, "Attack");
            EXPECT_FLOAT_EQ(attack.duration, entry.attackSeconds);
            EXPECT_FLOAT_EQ(EventTime(attack, "Attack"), entry.blowAt);
            // The wind-up event comes windUpSeconds ahead of the blow. In the altered copy the two
            // must add up to 1.1.
            EXPECT_FLOAT_EQ(EventTime(attack, "WindUp") + claws.windUpSeconds, entry.blowAt);
        }
    }
};

TEST_F(DataFigureTest, TheShippedGunsAndMonstersAreBuiltFromTheirEntries)
{
    ExpectEveryGunFiresAsItsEntrySays(kAssets);
    ExpectEveryMonsterAsItsEntrySays(kAssets);
}

TEST_F(DataFigureTest, ADataFolderRebuildsTheSameTemplatesWithItsOwnFigures)
{
    const TempFolder folder;
    WriteAlteredCopy(folder.Path());
    // Fetched before the rebuild, so that the comparison below shows the template kept its address
    // while its figures changed.
    const Template* ghoul = engine.templates().Find(CombatContent::kGhoul);
    CombatContent::RegisterDataTemplates(engine, folder.Path());
    EXPECT_EQ(engine.templates().Find(CombatContent::kGhoul), ghoul) << "what pointed at a template must still";
    ExpectEveryGunFiresAsItsEntrySays(folder.Path());
    ExpectEveryMonsterAsItsEntrySays(folder.Path());
}

TEST_F(DataFigureTest, AGhoulsBlowCostsMoreAtEachDifficulty)
{
    struct Case {
        int hardness;
        float healthLost;
    };
    // The loss is 34 x (difficulty + 1): 34, 68 and 102.
    for (const Case& c : {Case{0, 34.0f}, Case{1, 68.0f}, Case{2, 102.0f}}) {
        SCOPED_TRACE("difficulty " + std::to_string(c.hardness));
        // The setting has to be stored before the scene loads, since it is the newly built player
        // that is expected to report it.
        engine.FindSystem<PreferenceStore>()->SetInt(ProgressKeys::Key(engine.app.identifier, ProgressKeys::kHardness),
                                                     c.hardness);
        engine.LoadSceneNow(1);
        Frames(1);
        ASSERT_EQ(player->Hardness(), c.hardness);
        SceneObject& ghoul = Spawn(CombatContent::kGhoul, {0.0f, 0.0f, 1.0f});
        Frames(1);
        const float before = player->Health();
        // Calling the attack directly gives exactly one blow without waiting for the clip's event.
        // Health is read just before it, so nothing that happened in the earlier frame counts.
        ghoul.transform().FindChild("Model")->object().GetComponent<EnemyAttack>()->Attack();
        EXPECT_FLOAT_EQ(before - player->Health(), c.healthLost);
    }
}

} // namespace
} // namespace zv::test
