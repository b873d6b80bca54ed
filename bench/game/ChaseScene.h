#pragma once

#include "BenchWorld.h"
#include "BulletVolley.h"

#include <memory>

namespace zv {

// The largest shipped level in full chase with its twenty bullets in flight, warmed up for a few
// seconds of game time: what one physics step of steady combat is measured on.
class ChaseScene {
public:
    static constexpr float kWarmUpSeconds = 3.0f;

    enum class Gun { First, MachineGun };

    explicit ChaseScene(int monsters, Gun gun = Gun::First);

    BenchWorld& world() { return world_; }
    Engine& engine() { return world_.engine(); }
    BulletVolley& volley() { return *volley_; }

    // One frame of one physics step, then the bullets that landed are fired again.
    void Step();
    void WarmUp(float seconds = kWarmUpSeconds);

private:
    int CatalogueIndex(Gun gun);

    BenchWorld world_;
    std::unique_ptr<BulletVolley> volley_;
};

} // namespace zv
