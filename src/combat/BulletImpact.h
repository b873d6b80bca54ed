#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec3.h"

#include <cstdint>

namespace zv {

class SceneObject;
struct Template;

// On each bullet: decides from the struck object's tag which hit effect shows, whom it hurts,
// and whether the bullet ends its flight or flies on.
class BulletImpact : public Component {
public:
    static constexpr std::int32_t kBodyDamage = 25;
    static constexpr std::int32_t kHeadDamage = 100;
    static constexpr std::int32_t kOffsetDamage = 10;

    const Template* decalTarget = nullptr;
    const Template* decalMetalTarget = nullptr;
    const Template* oilBarrelDestroy = nullptr;
    bool bounced = false;

    void OnContactBegin(const Contact& contact) override;

private:
    void SwitchOff();
    void Bounce();
    void MonsterHit(const Contact& contact, SceneObject& struck, const Vec3& point, const Vec3& normal,
                    std::int32_t damage, bool headShot);
    void PlaceDecal(const Template* decal, SceneObject& struck, const Vec3& point, const Vec3& normal);
    static void PlayHit(SceneObject& struck);
    void DestroyBarrel(SceneObject& struck);
};

} // namespace zv
