#pragma once

#include "app/pilot/LevelPlay.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec3.h"
#include "platform/input/Key.h"

#include <vector>

namespace zv {

class Camera;
class Collider;
class EnemyAi;
class Engine;
class GunShooter;
class InteractionController;
class PilotHands;
class SceneObject;
class Transform;

// Fights a level as a player would, with keys and the captured mouse: steps into a danger zone,
// walks the navigation mesh to the nearest live monster, aims at its head (or body) through the
// gun's own line of fire, shoots, backs off from a monster too close, waits for one about to come
// round a corner rather than walking into it, reloads between fights, and fetches a first-aid kit
// when hurt. Only ever injects input; only ever reads the scene.
class LevelPilot : public LevelPlay {
public:
    LevelPilot(Engine& engine, PilotHands& hands);

    void Restart() override;
    void Update(float seconds) override;

private:
    struct Monster {
        EnemyAi* mind = nullptr;
        Ref<SceneObject> head;
        Ref<SceneObject> body;
    };
    struct Sight {
        Camera* camera = nullptr;
        Vec3 eye;
        Vec3 forward;
        Vec3 feet;
    };

    void Observe();
    const Monster* NearestMonster(const Vec3& from) const;
    bool ClearLine(const Vec3& from, const Vec3& to, const EnemyAi* mind) const;
    bool OnTarget(const Sight& sight) const;
    Vec3 MuzzleOr(const Vec3& eye) const;
    bool MuzzleInWall(const InteractionController& player);
    bool GunBlocked(const Sight& sight, const Vec3& target, float seconds);
    void Aim(const Sight& sight, const Vec3& point);
    void Shoot(const Sight& sight, float seconds);
    void Reload();
    void ReloadWhileClear(float seconds);
    void Engage(const Sight& sight, const InteractionController& player, const Vec3& aimAt, float distance, float seconds);
    bool Ambush(const Sight& sight, const Monster* target, bool inSight, float distance, bool hurt, float seconds);
    void Walk(const Sight& sight, const Vec3& goal, float seconds);
    void Turn(const Sight& sight, const Vec3& direction, float maxDegrees);
    bool DangerZoneGoal(const Vec3& feet, Vec3& goal) const;
    bool FirstAidGoal(const Vec3& feet, Vec3& goal) const;
    float DegreesPerPixel() const;

    Engine& engine_;
    PilotHands& hands_;
    std::vector<Monster> monsters_;
    std::vector<Ref<SceneObject>> firstAid_;
    std::vector<Ref<SceneObject>> dangerZones_;
    std::vector<Vec3> corners_;
    std::vector<Collider*> overlaps_;
    Ref<GunShooter> gun_;
    Vec3 pathGoal_;
    Vec3 stuckCheckAt_;
    std::size_t corner_ = 0;
    float observeIn_ = 0.0f;
    float repathIn_ = 0.0f;
    float stuckCheckIn_ = 0.0f;
    float sidestepFor_ = 0.0f;
    float ambushFor_ = 0.0f;
    float blockedFor_ = 0.0f;
    float stepBackFor_ = 0.0f;
    float triggerIn_ = 0.0f;
    float shotsSinceReload_ = 0.0f;
    Key sidestepKey_ = Key::A;
    bool hasPath_ = false;
    bool enteredDangerZone_ = false;
    bool machineGun_ = false;
    int magazine_ = 0;
};

} // namespace zv
