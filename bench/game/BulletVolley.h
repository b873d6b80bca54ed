#pragma once

#include "platform/core/Vec3.h"

#include <vector>

namespace zv {

class Engine;
class RigidBody;
class SceneObject;
struct LevelFile;

// Twenty copies of the game's bullet flying across the level on parallel lanes above the monsters'
// heads, each from the first open point inside the outer walls, each fired again once it has landed (switched itself off, or bounced where no game
// behaviour switches it off) or flown the width of the level, so that the world always carries
// twenty bullets in flight.
class BulletVolley {
public:
    static constexpr int kBullets = 20;
    static constexpr float kSpeed = 100.0f;
    static constexpr float kHeightAboveFloor = 3.2f;

    BulletVolley(Engine& engine, const LevelFile& level, float floorHeight);

    // `now` in game seconds: the engine's clock, or the caller's own when it steps the systems itself.
    void Refire(float now);
    const std::vector<SceneObject*>& Bullets() const { return bullets_; }

private:
    struct Lane {
        Vec3 start;
        Vec3 velocity;
    };

    bool Deflected(std::size_t index) const;
    void Fire(std::size_t index);

    std::vector<SceneObject*> bullets_;
    std::vector<RigidBody*> bodies_;
    std::vector<Lane> lanes_;
    std::vector<float> firedAt_;
    float flightSeconds_ = 1.0f;
    float now_ = 0.0f;
};

} // namespace zv
