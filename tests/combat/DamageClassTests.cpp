#include "CombatScene.h"

#include "combat/BloodSpatter.h"
#include "combat/EnemyAi.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleEffect.h"

namespace zv::test {
namespace {

struct DamageCase {
    std::string_view monster;
    const char* part;
    std::int32_t damage;
    Vec3 from;  // the side the bullet comes from, in the monster's space: the part is the first it meets
};

constexpr Vec3 kFront{0.0f, 0.0f, 1.0f};
constexpr Vec3 kLeft{-1.0f, 0.0f, 0.0f};
constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

// A monster with health to spare, facing +z, at rest where it stands.
class MonsterHitScene : public CombatScene {
protected:
    static constexpr std::int32_t kHealth = 1000;
    static constexpr Vec3 kAt{0.0f, 0.0f, 15.0f};

    EnemyAi& Place(std::string_view monster)
    {
        SceneObject& root = Spawn(monster, kAt);
        auto& ai = *root.GetComponent<EnemyAi>();
        ai.health = kHealth;
        // Kept from walking off or turning to chase, so that each bullet finds the part it is aimed at.
        ai.SetEnabled(false);
        root.GetComponent<NavAgent>()->SetEnabled(false);
        Frames(2);
        return ai;
    }

    static Transform* Find(const Transform& under, std::string_view name)
    {
        for (std::size_t i = 0; i < under.ChildCount(); ++i) {
            Transform& child = *under.Child(i);
            if (child.object().name == name) {
                return &child;
            }
            if (Transform* deeper = Find(child, name)) {
                return deeper;
            }
        }
        return nullptr;
    }

    static Transform& PartOf(EnemyAi& ai, const char* name)
    {
        Transform* found = Find(ai.transform(), name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    // The middle of the part's collider, in the world.
    static Vec3 Middle(const Transform& part)
    {
        const Collider* collider = part.object().GetComponent<CapsuleCollider>();
        if (collider == nullptr) {
            collider = part.object().GetComponent<SphereCollider>();
        }
        return part.TransformPoint(collider != nullptr ? collider->center : Vec3::Zero());
    }

    SceneObject& ShootAt(const Vec3& aim, const Vec3& from)
    {
        SceneObject& shot = Launch(aim + from * 2.0f, from * -100.0f);
        Steps(3);
        return shot;
    }

    static std::vector<const SceneObject*> ShownWounds(const EnemyAi& ai)
    {
        std::vector<const SceneObject*> shown;
        for (const SceneObject* wound : ai.wounds) {
            if (wound->ActiveSelf()) {
                shown.push_back(wound);
            }
        }
        return shown;
    }
};

class DamageClassTest : public MonsterHitScene, public ::testing::WithParamInterface<DamageCase> {};

// A bullet flies through the physics into one part of a monster: it ends there, deals the part's
// damage class, and leaves its wound on that very part.
TEST_P(DamageClassTest, ABulletIntoThePartTakesItsDamageClassAndWoundsIt)
{
    const DamageCase& c = GetParam();
    EnemyAi& ai = Place(c.monster);
    Transform& part = PartOf(ai, c.part);
    SceneObject& shot = ShootAt(Middle(part), c.from);
    EXPECT_FALSE(shot.ActiveSelf()) << "the bullet ends in the monster";
    EXPECT_EQ(kHealth - ai.health, c.damage);
    EXPECT_EQ(outcome->EnemyCount(), 0);
    const std::vector<const SceneObject*> wounds = ShownWounds(ai);
    ASSERT_EQ(wounds.size(), 1u);
    EXPECT_EQ(wounds.front()->transform().Parent(), &part) << "the wound rides on the part struck";
}

std::vector<DamageCase> EveryTaggedPart()
{
    std::vector<DamageCase> cases;
    for (const std::string_view monster : {CombatContent::kGhoul, CombatContent::kBrute}) {
        cases.push_back({monster, "Head", 100, kFront});
        cases.push_back({monster, "Body", 25, kFront});
        // Arms from their own side, clear of the body; legs from the front, clear of the hanging hands.
        for (const char* limb : {"ArmL", "ForearmL"}) {
            cases.push_back({monster, limb, 10, kLeft});
        }
        for (const char* limb : {"ArmR", "ForearmR"}) {
            cases.push_back({monster, limb, 10, kRight});
        }
        for (const char* limb : {"LegL", "ShinL", "LegR", "ShinR"}) {
            cases.push_back({monster, limb, 10, kFront});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Parts, DamageClassTest, ::testing::ValuesIn(EveryTaggedPart()),
                         [](const auto& param) {
                             const std::string_view monster = param.param.monster;
                             return std::string(monster.substr(monster.find('.') + 1)) + param.param.part;
                         });

class BloodTest : public MonsterHitScene, public ::testing::WithParamInterface<std::string_view> {};

// Shot in the chest from the front, the blood goes on along the bullet's path: stains on the floor
// under the wound and behind the monster, a spray thrown back at the shooter, and a wound on the body.
TEST_P(BloodTest, ABodyHitStainsTheFloorBehindAndUnderAndWoundsTheBody)
{
    EnemyAi& ai = Place(GetParam());
    Transform& body = PartOf(ai, "Body");
    const Vec3 aim = Middle(body);
    ShootAt(aim, kFront);

    const std::vector<const SceneObject*> wounds = ShownWounds(ai);
    ASSERT_EQ(wounds.size(), 1u);
    EXPECT_EQ(wounds.front()->transform().Parent(), &body);
    const Vec3 wound = wounds.front()->transform().Position();
    EXPECT_NEAR(wound.x, aim.x, 0.05f) << "on the bullet's line";
    EXPECT_NEAR(wound.y, aim.y, 0.05f);
    EXPECT_GT(wound.z, aim.z) << "on the side it came from";

    const BloodSpatter* blood = BloodSpatter::Instance;
    ASSERT_NE(blood, nullptr);
    int under = 0;
    int behind = 0;
    for (const SceneObject* stain : blood->Stains()) {
        if (!stain->ActiveSelf()) {
            continue;
        }
        const Vec3 at = stain->transform().Position();
        EXPECT_NEAR(at.y, 0.0f, 0.02f) << "on the floor";
        EXPECT_GT(stain->transform().Up().y, 0.99f) << "lying flat";
        EXPECT_NEAR(at.x, aim.x, 0.05f);
        under += std::abs(at.z - wound.z) < 0.05f ? 1 : 0;
        behind += at.z < aim.z - 0.3f && at.z > wound.z - BloodSpatter::kThrow ? 1 : 0;
    }
    EXPECT_EQ(under, 1);
    EXPECT_EQ(behind, 1);

    int spraying = 0;
    for (const ParticleEffect* effect : ParticleEffect::Live()) {
        spraying += effect->object().Root().name == CombatContent::kBloodSpray && effect->AliveCount() > 0 &&
                            Vec3::Distance(effect->transform().Position(), wound) < 0.05f
                        ? 1
                        : 0;
    }
    EXPECT_GE(spraying, 1);
}

// However often it is shot, a monster wears a handful of wounds, the newest where the last bullet struck.
TEST_P(BloodTest, WoundsAreAHandfulAndTheOldestMovesToTheNewestHit)
{
    EnemyAi& ai = Place(GetParam());
    Transform& body = PartOf(ai, "Body");
    const std::size_t handful = ai.wounds.size();
    ASSERT_GE(handful, 2u);
    const Vec3 aim = Middle(body);
    Vec3 first;
    for (std::size_t i = 0; i <= handful; ++i) {
        ShootAt(aim + Vec3{0.03f * static_cast<float>(i) - 0.06f, 0.0f, 0.0f}, kFront);
        if (i == 0) {
            first = ai.wounds.front()->transform().Position();
        }
    }
    EXPECT_EQ(ShownWounds(ai).size(), handful);
    const SceneObject& reused = *ai.wounds.front();
    EXPECT_EQ(reused.transform().Parent(), &body);
    EXPECT_NEAR(reused.transform().Position().x - first.x, 0.03f * static_cast<float>(handful), 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Monsters, BloodTest, ::testing::Values(CombatContent::kGhoul, CombatContent::kBrute),
                         [](const auto& param) { return std::string(param.param.substr(param.param.find('.') + 1)); });

} // namespace
} // namespace zv::test
