#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec3.h"
#include "platform/physics/RaycastHit.h"
#include "platform/core/Rgba.h"

#include <cstddef>
#include <vector>

namespace zv {

class PhysicsWorld;
class SceneObject;
struct Template;

// The level's blood, beside the pooled hit effects: a spray thrown back out of a struck monster
// along the bullet's path, and stains where the blood lands on the floors and walls behind and
// under it. Made once at start and handed out in turn, the oldest first.
class BloodSpatter : public Component {
public:
    static constexpr int kSprayCount = 8;
    static constexpr int kStainCount = 16;
    static constexpr float kThrow = 3.0f;  // how far along the bullet's path blood can land
    static constexpr float kThrowDrop = 0.7f;  // how steeply it falls as it flies, drop over run
    static constexpr float kFall = 3.0f;   // and how far below the wound

    static inline BloodSpatter* Instance = nullptr;

    const Template* spray = nullptr;
    Rgba stainColour{1.0f, 1.0f, 1.0f, 0.9f};
    float stainSizeMin = 0.25f;
    float stainSizeMax = 0.55f;

    // A bullet flying along `direction` struck a monster at `point`.
    void Spill(const Vec3& point, const Vec3& direction);

    const std::vector<SceneObject*>& Stains() const { return stains_; }

    void OnStart() override;
    void OnDestroy() override;

private:
    void Spray(const Vec3& point, const Vec3& direction);
    // Where a ray from `from` first meets the level's still surfaces, leaving out whatever moves.
    bool Lands(const Vec3& from, const Vec3& direction, float reach, RaycastHit& landed);
    void Stain(const RaycastHit& landed);

    PhysicsWorld* physics_ = nullptr;
    std::vector<SceneObject*> sprays_;
    std::vector<SceneObject*> stains_;
    std::vector<RaycastHit> hits_;
    std::size_t nextSpray_ = 0;
    std::size_t nextStain_ = 0;
};

} // namespace zv
