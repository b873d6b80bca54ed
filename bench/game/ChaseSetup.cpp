/*
 * Turns a level into a chase with a chosen number of monsters around the player. Prepare edits the
 * level data and has to run before the world registers its scenes; Start then loads the scene and
 * moves the player and monsters into place. Both use ZoneFloor, so the player starts in the zone
 * where the chase is set up. Monsters and Chasing look at the loaded scene afterwards.
 */
#include "ChaseSetup.h"

#include "BenchWorld.h"
#include "combat/EnemyAi.h"
#include "level/InteractionController.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/CharacterMotor.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace zv {

namespace {

// In radians, about 137.5 degrees. Turning by it for each monster keeps successive places from
// lining up, whatever the count.
constexpr float kGoldenAngle = 2.39996323f;
constexpr float kSampleDistance = 2.0f;
constexpr int kFirstAreaMask = 1;

const LevelFile::Volume& LargestZone(const LevelFile& level)
{
    if (level.dangerZones.empty()) {
        throw std::runtime_error(level.path + ": field 'dangerZones': expected at least one zone to chase the player in");
    }
    // Compares floor area only, so a tall narrow zone does not win over a wide flat one.
    return *std::max_element(level.dangerZones.begin(), level.dangerZones.end(),
                             [](const LevelFile::Volume& a, const LevelFile::Volume& b) {
                                 return a.size.x * a.size.z < b.size.x * b.size.z;
                             });
}

} // namespace

Vec3 ChaseSetup::ZoneFloor(const LevelFile& level)
{
    const LevelFile::Volume& zone = LargestZone(level);
    // The position is the zone's centre, so half the height leads down to its floor, and 0.05
    // keeps the point just above it: centre 2 and height 4 give 0.05.
    return {zone.position.x, zone.position.y - zone.size.y * 0.5f + 0.05f, zone.position.z};
}

void ChaseSetup::Prepare(BenchWorld& world, LevelFile& level, int monsters)
{
    const Template* ghoul = world.engine().templates().Find("Monster.Ghoul");
    const Template* brute = world.engine().templates().Find("Monster.Brute");
    level.config.enemies.clear();
    for (int i = 0; i < monsters; ++i) {
        // Alternates from the ghoul, so five monsters are three ghouls and two brutes.
        level.config.enemies.push_back(i % 2 == 0 ? ghoul : brute);
    }
    level.playerStart = ZoneFloor(level);
    level.playerYaw = 0.0f;
}

void ChaseSetup::Start(BenchWorld& world, const LevelFile& level)
{
    world.Load(level.scene);
    NavigationSystem& nav = *world.engine().FindSystem<NavigationSystem>();
    InteractionController& player = *InteractionController::Instance;

    Vec3 stand = ZoneFloor(level);
    Vec3 onMesh;
    // Without a mesh point within reach the player stands on the zone floor itself.
    if (nav.SamplePosition(stand, kSampleDistance, kFirstAreaMask, onMesh)) {
        stand = onMesh;
    }
    player.object().GetComponent<CharacterMotor>()->Teleport(stand);
    // One frame so the player's position is published and the zone's trigger is entered.
    world.Frames(1);

    const std::vector<EnemyAi*> monsters = Monsters(world);
    const auto count = static_cast<float>(monsters.size());
    for (std::size_t i = 0; i < monsters.size(); ++i) {
        // The square root moves the places outwards, where the ring has more room. With four
        // monsters the shares run from about 0.35 to 0.94. With none the loop is skipped, so the
        // zero count divides nothing.
        const float share = std::sqrt((static_cast<float>(i) + 0.5f) / count);
        const float radius = kInnerRadius + (kOuterRadius - kInnerRadius) * share;
        const float angle = kGoldenAngle * static_cast<float>(i);
        const Vec3 wanted = stand + Vec3{std::cos(angle) * radius, 0.0f, std::sin(angle) * radius};
        Vec3 place;
        // A monster with no mesh near its place stays where the scene put it.
        if (nav.SamplePosition(wanted, kSampleDistance, kFirstAreaMask, place)) {
            monsters[i]->object().GetComponent<NavAgent>()->Warp(place);
        }
    }
}

std::vector<EnemyAi*> ChaseSetup::Monsters(BenchWorld& world)
{
    std::vector<EnemyAi*> monsters;
    for (SceneObject* head : world.engine().FindObjectsWithTag("MonsterHead")) {
        // The tag is on heads, so the mind is looked up on the root, and a monster with several
        // tagged parts is listed once.
        if (auto* mind = head->Root().GetComponent<EnemyAi>();
            mind != nullptr && std::find(monsters.begin(), monsters.end(), mind) == monsters.end()) {
            monsters.push_back(mind);
        }
    }
    return monsters;
}

int ChaseSetup::Chasing(BenchWorld& world)
{
    const std::vector<EnemyAi*> monsters = Monsters(world);
    return static_cast<int>(std::count_if(monsters.begin(), monsters.end(),
                                          [](const EnemyAi* m) { return m->attackMode && !m->IsDead(); }));
}

} // namespace zv
