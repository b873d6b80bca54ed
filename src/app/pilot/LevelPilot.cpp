/*
 * Plays a level frame by frame by pressing keys, holding fire and turning the view through
 * PilotHands. Update refreshes a cached list of tagged monsters, kits, zones and the gun several
 * times a second, picks the nearest living monster whether or not it can be seen, then makes one
 * choice: wait in ambush, fight, or walk. Walking heads for a first-aid kit when hurt, then for a
 * danger zone until one has been entered, then for the monster. Fighting and walking share the
 * path, sidestep and trigger timers, so each branch leaves that state fit for the next. Restart
 * must run when the level's objects are replaced, since zones and gun are otherwise kept.
 */
#include "app/pilot/LevelPilot.h"

#include "app/pilot/PilotHands.h"
#include "app/pilot/ViewAngles.h"
#include "combat/EnemyAi.h"
#include "combat/GunShooter.h"
#include "combat/MachineGunShooter.h"
#include "level/InteractionController.h"
#include "platform/core/Angles.h"
#include "platform/core/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace zv {

namespace {

// The tag searches run at this interval, so the pilot may act on a list up to 0.2 s old; deaths in
// between are caught by checking IsDead again.
constexpr float kObserveSeconds = 0.2f;
constexpr float kRepathSeconds = 0.5f;
constexpr float kRepathGoalMoved = 1.5f;
constexpr float kCornerReached = 0.7f;
constexpr float kGoalReached = 0.9f;
constexpr float kEngageDistance = 32.0f;
// Doubled in Update: a hurt pilot with a kit to fetch still fights a visible monster within 8
// units, and ignores one farther off.
constexpr float kBackOffDistance = 4.0f;
constexpr float kAmbushDistance = 10.0f;  // a monster charges from about this far
constexpr float kAmbushSeconds = 3.0f;
constexpr float kAmbushBackOffDistance = 7.0f;
constexpr float kReloadClearDistance = 15.0f;  // beyond the reach at which a monster charges
constexpr float kHurtHealth = 50.0f;
constexpr float kWalkTurnDegrees = 12.0f;
// The turn limits apply per call, not per second, so the speed of a turn depends on the frame
// rate.
constexpr float kAimTurnDegrees = 20.0f;
constexpr float kWalkWhileTurnedDegrees = 40.0f;
constexpr float kStuckCheckSeconds = 1.5f;
constexpr float kStuckDistance = 0.4f;
constexpr float kSidestepSeconds = 0.6f;
constexpr float kPistolTriggerSeconds = 0.2f;
constexpr float kReloadStartSeconds = 0.15f;  // the press reaches the gun within a few frames
constexpr float kRayStart = 0.5f;  // clear of the player's own body
// Multiplied by the gun's firePower, this gives the depth of the far point shared by Aim and
// OnTarget. Both must use the same depth, or the view would settle where OnTarget does not agree.
constexpr float kAimDepthPerFirePower = 100.0f;
constexpr float kZoneInset = 1.5f;
constexpr float kMuzzleClearance = 0.05f;
constexpr float kStepBackSeconds = 0.5f;
constexpr float kBlockedSeconds = 1.0f;  // long enough to turn onto any target

float YawOf(const Vec3& d) { return ViewAngles::YawOf(d); }
float PitchOf(const Vec3& d) { return ViewAngles::PitchOf(d); }
float FlatDistance(const Vec3& a, const Vec3& b) { return ViewAngles::FlatDistance(a, b); }

bool IsMonsterPart(const SceneObject& object)
{
    return object.tag == "MonsterHead" || object.tag == "MonsterBody";
}

// Null means either no monster or a dead one, so to ClearLine a corpse in the way is an obstacle
// like a wall.
const EnemyAi* LiveMindOf(const SceneObject& part)
{
    const EnemyAi* mind = part.GetComponentInParent<EnemyAi>();
    return mind != nullptr && !mind->IsDead() ? mind : nullptr;
}

} // namespace

LevelPilot::LevelPilot(Engine& engine, PilotHands& hands) : engine_(engine), hands_(hands)
{
    monsters_.reserve(64);
    overlaps_.reserve(16);
    corners_.reserve(256);
}

// With observeIn_ at zero the next Update that finds a player and camera scans at once. Emptying
// dangerZones_ and gun_ is what makes Observe look them up again, and magazine_ at zero turns off
// the reload by shot count until a gun is found.
void LevelPilot::Restart()
{
    monsters_.clear();
    firstAid_.clear();
    dangerZones_.clear();
    corners_.clear();
    gun_.Reset();
    corner_ = 0;
    observeIn_ = 0.0f;
    repathIn_ = 0.0f;
    stuckCheckIn_ = kStuckCheckSeconds;
    sidestepFor_ = 0.0f;
    ambushFor_ = 0.0f;
    blockedFor_ = 0.0f;
    stepBackFor_ = 0.0f;
    triggerIn_ = 0.0f;
    shotsSinceReload_ = 0.0f;
    hasPath_ = false;
    enteredDangerZone_ = false;
    machineGun_ = false;
    magazine_ = 0;
}

// Rebuilds monsters and kits from scratch, merging head and body parts that share one EnemyAi into
// a single entry; a monster with just one tagged part keeps an empty reference for the other.
// Zones and gun are searched for just while none is held. Pointers into monsters_ do not outlast
// this call.
void LevelPilot::Observe()
{
    monsters_.clear();
    const auto addPart = [this](SceneObject* part, bool head) {
        EnemyAi* mind = part->GetComponentInParent<EnemyAi>();
        if (mind == nullptr || mind->IsDead()) {
            return;
        }
        auto found = std::find_if(monsters_.begin(), monsters_.end(), [mind](const Monster& m) { return m.mind == mind; });
        if (found == monsters_.end()) {
            monsters_.push_back({mind, {}, {}});
            // The insertion may move the list's storage, so the iterator is taken anew.
            found = monsters_.end() - 1;
        }
        (head ? found->head : found->body) = Ref<SceneObject>(part);
    };
    for (SceneObject* head : engine_.FindObjectsWithTag("MonsterHead")) {
        addPart(head, true);
    }
    for (SceneObject* body : engine_.FindObjectsWithTag("MonsterBody")) {
        addPart(body, false);
    }
    firstAid_.clear();
    for (SceneObject* kit : engine_.FindObjectsWithTag("FirstAid")) {
        firstAid_.emplace_back(kit);
    }
    if (dangerZones_.empty()) {
        for (SceneObject* zone : engine_.FindObjectsWithTag("DangerZone")) {
            dangerZones_.emplace_back(zone);
        }
    }
    if (!gun_) {
        if (const InteractionController* player = InteractionController::Instance) {
            if (GunShooter* gun = player->object().GetComponentInChildren<GunShooter>()) {
                gun_ = Ref<GunShooter>(gun);
                // Shoot relies on this flag for its static_cast, so it must be set together with
                // gun_.
                machineGun_ = dynamic_cast<MachineGunShooter*>(gun) != nullptr;
                magazine_ = gun->magazineSize;
            }
        }
    }
}

// Ranks by straight distance, height included, without regard to sight. The result points into
// monsters_ and holds until the next Observe; null when nothing is alive.
const LevelPilot::Monster* LevelPilot::NearestMonster(const Vec3& from) const
{
    const Monster* nearest = nullptr;
    float best = INFINITY;
    for (const Monster& m : monsters_) {
        if (m.mind->IsDead()) {
            continue;
        }
        const float d = Vec3::Distance(from, m.mind->transform().Position());
        if (d < best) {
            best = d;
            nearest = &m;
        }
    }
    return nearest;
}

// True when the first thing struck is a living monster's tagged part: the given monster's, or any
// monster's when mind is null. Striking nothing is false, as is a span of 0.5 or less. The ray
// starts 0.5 along but keeps the full length, so for points 10 apart it covers 0.5 to 10.5 and
// reaches slightly past the target point.
bool LevelPilot::ClearLine(const Vec3& from, const Vec3& to, const EnemyAi* mind) const
{
    PhysicsWorld* physics = engine_.FindSystem<PhysicsWorld>();
    const Vec3 offset = to - from;
    const float distance = offset.Length();
    if (physics == nullptr || distance <= kRayStart) {
        return false;
    }
    const Vec3 direction = offset / distance;
    RaycastHit hit;
    if (!physics->Raycast(from + direction * kRayStart, direction, distance, hit) || hit.collider == nullptr) {
        return false;
    }
    const SceneObject& struck = hit.collider->object();
    return IsMonsterPart(struck) && (mind == nullptr ? LiveMindOf(struck) != nullptr : LiveMindOf(struck) == mind);
}

// Pressed against a wall, the muzzle pokes through it and every shot strikes the wall at once, while
// rays from the muzzle, starting inside the wall, see past it: the pilot steps back.
bool LevelPilot::MuzzleInWall(const InteractionController& player)
{
    PhysicsWorld* physics = engine_.FindSystem<PhysicsWorld>();
    const GunShooter* gun = gun_.Get();
    if (physics == nullptr || gun == nullptr || gun->muzzle == nullptr) {
        return false;
    }
    physics->OverlapSphere(gun->muzzle->Position(), kMuzzleClearance, overlaps_);
    const SceneObject& self = player.object().Root();
    // Triggers, the player's own colliders and monsters do not count, so a monster touching the
    // muzzle does not cause a step back.
    return std::any_of(overlaps_.begin(), overlaps_.end(), [&self](const Collider* c) {
        return !c->isTrigger && &c->object().Root() != &self && c->object().GetComponentInParent<EnemyAi>() == nullptr;
    });
}

// The eye may see a monster past a crate that the gun, lower and to the side, cannot shoot past:
// when the line of fire keeps striking something short of the target, step aside.
bool LevelPilot::GunBlocked(const Sight& sight, const Vec3& target, float seconds)
{
    PhysicsWorld* physics = engine_.FindSystem<PhysicsWorld>();
    const Vec3 muzzle = MuzzleOr(sight.eye);
    const Vec3 offset = target - muzzle;
    const float distance = offset.Length();
    RaycastHit hit;
    // A different monster in the way does not count as blocked, since shooting it is useful too.
    const bool shortOfTarget = physics != nullptr && distance > kRayStart &&
                               physics->Raycast(muzzle, offset / distance, distance, hit) && hit.collider != nullptr &&
                               hit.collider->object().GetComponentInParent<EnemyAi>() == nullptr;
    // The obstruction must be continuous: one clear frame starts the count again.
    blockedFor_ = shortOfTarget ? blockedFor_ + seconds : 0.0f;
    return blockedFor_ > kBlockedSeconds;
}

Vec3 LevelPilot::MuzzleOr(const Vec3& eye) const
{
    const GunShooter* gun = gun_.Get();
    return gun != nullptr && gun->muzzle != nullptr ? gun->muzzle->Position() : eye;
}

// The bullet flies from the muzzle towards the point the crosshair covers far ahead, so the line of
// fire crosses the line of sight; the view is turned until the line of fire meets the target.
void LevelPilot::Aim(const Sight& sight, const Vec3& point)
{
    const GunShooter* gun = gun_.Get();
    const float depth = (gun != nullptr ? gun->firePower : 2.0f) * kAimDepthPerFirePower;
    const Vec3 muzzle = MuzzleOr(sight.eye);
    const Vec3 far = muzzle + (point - muzzle).Normalized() * depth;
    Turn(sight, far - sight.eye, kAimTurnDegrees);
}

// Aim's check in reverse: from the current view it finds the far point, then follows the line of
// fire to it. Any living monster on that line will do, not just the one aimed at.
bool LevelPilot::OnTarget(const Sight& sight) const
{
    const GunShooter* gun = gun_.Get();
    const float depth = (gun != nullptr ? gun->firePower : 2.0f) * kAimDepthPerFirePower;
    const Vec3 far = sight.eye + sight.forward * depth;
    const Vec3 muzzle = MuzzleOr(sight.eye);
    // ClearLine skips the first 0.5 units, so the start is moved back by as much and the ray
    // begins exactly at the muzzle.
    return ClearLine(muzzle - (far - muzzle).Normalized() * kRayStart, far, nullptr);
}

void LevelPilot::Turn(const Sight& sight, const Vec3& direction, float maxDegrees)
{
    // The difference is wrapped before clamping so the turn takes the short way: from 170 to -170
    // degrees gives -340, which becomes 20.
    const float yaw = std::clamp(WrapDegreesMinus180To180(YawOf(direction) - YawOf(sight.forward)), -maxDegrees, maxDegrees);
    const float pitch = std::clamp(PitchOf(direction) - PitchOf(sight.forward), -maxDegrees, maxDegrees);
    hands_.Look(yaw, pitch, DegreesPerPixel());
}

float LevelPilot::DegreesPerPixel() const
{
    const TouchControls* controls = engine_.FindSystem<TouchControls>();
    return controls != nullptr ? controls->mouseLookDegreesPerPixel * controls->mouseSensitivity : 0.15f;
}

// Fires when the gun is ready and on target, and keeps its own estimate of rounds spent rather
// than reading the gun's. A machine gun is held down; the other kind is pressed in one frame,
// released in the next, and pressed again once 0.2 s have passed since the last press.
void LevelPilot::Shoot(const Sight& sight, float seconds)
{
    const GunShooter* gun = gun_.Get();
    if (gun == nullptr) {
        return;
    }
    triggerIn_ -= seconds;
    const bool ready = !gun->IsReloading() && triggerIn_ <= 0.0f;
    if (machineGun_) {
        const bool fire = ready && OnTarget(sight);
        hands_.HoldFire(fire);
        if (fire) {
            // Held fire is counted in fractions: a 0.02 s frame with 0.1 s between shots adds 0.2
            // of a shot.
            shotsSinceReload_ += seconds / static_cast<const MachineGunShooter*>(gun)->secondsBetweenShots;
        }
    } else if (hands_.FireHeld()) {
        hands_.HoldFire(false);
    } else if (ready && OnTarget(sight)) {
        hands_.HoldFire(true);
        triggerIn_ = kPistolTriggerSeconds;
        shotsSinceReload_ += 1.0f;
    }
    if (magazine_ > 0 && shotsSinceReload_ >= static_cast<float>(magazine_)) {
        Reload();
    }
}

// The count is cleared at the press, so the key is not pressed again for the same magazine. The
// trigger delay bridges the frames before IsReloading reports the reload.
void LevelPilot::Reload()
{
    hands_.HoldFire(false);
    hands_.Press(Key::R);
    shotsSinceReload_ = 0.0f;
    triggerIn_ = kReloadStartSeconds;
}

// Between fights a player tops the magazine up, so the next charge meets a full one.
void LevelPilot::ReloadWhileClear(float seconds)
{
    // Shoot counts this timer down as well, but Update runs just one of the two in a frame, so
    // time is not taken off twice.
    triggerIn_ -= seconds;
    const GunShooter* gun = gun_.Get();
    if (gun != nullptr && shotsSinceReload_ > 0.0f && !gun->IsReloading() && triggerIn_ <= 0.0f) {
        Reload();
    }
}

// Finds the point nearest the feet, measured flat, that lies inside a zone's bounds; goal is left
// untouched when there is no zone with a collider.
bool LevelPilot::DangerZoneGoal(const Vec3& feet, Vec3& goal) const
{
    float best = INFINITY;
    for (const Ref<SceneObject>& ref : dangerZones_) {
        const SceneObject* zone = ref.Get();
        const Collider* volume = zone != nullptr ? zone->GetComponent<Collider>() : nullptr;
        if (volume == nullptr) {
            continue;
        }
        const Bounds b = volume->WorldBounds();
        const auto inset = [](float v, float lo, float hi) {
            // Keeps the point 1.5 units in from the edges: between 0 and 10, 12 becomes 8.5 and 4
            // stays 4. A side of 3 units or less has no room for that, so its middle is used.
            return lo + kZoneInset < hi - kZoneInset ? std::clamp(v, lo + kZoneInset, hi - kZoneInset) : (lo + hi) * 0.5f;
        };
        const Vec3 inside{inset(feet.x, b.min.x, b.max.x), feet.y, inset(feet.z, b.min.z, b.max.z)};
        const float d = FlatDistance(feet, inside);
        if (d < best) {
            best = d;
            goal = inside;
        }
    }
    return best < INFINITY;
}

// Kits that are gone or inactive are passed over. With none left this returns false, which makes
// Update treat the pilot as not hurt and carry on fighting.
bool LevelPilot::FirstAidGoal(const Vec3& feet, Vec3& goal) const
{
    float best = INFINITY;
    for (const Ref<SceneObject>& ref : firstAid_) {
        if (const SceneObject* kit = ref.Get(); kit != nullptr && kit->ActiveInHierarchy()) {
            const float d = Vec3::Distance(feet, kit->transform().Position());
            if (d < best) {
                best = d;
                goal = kit->transform().Position();
            }
        }
    }
    return best < INFINITY;
}

// Follows a path replanned every 0.5 s, or sooner if the goal moves more than 1.5 units. When no
// path is found it heads straight for the goal and tries again on the next call.
void LevelPilot::Walk(const Sight& sight, const Vec3& goal, float seconds)
{
    const NavigationSystem* nav = engine_.FindSystem<NavigationSystem>();
    repathIn_ -= seconds;
    if (nav != nullptr && (repathIn_ <= 0.0f || !hasPath_ || Vec3::Distance(goal, pathGoal_) > kRepathGoalMoved)) {
        hasPath_ = nav->FindPath(sight.feet, goal, corners_);
        // The first corner is taken as the starting point, so walking begins with the second.
        corner_ = 1;
        pathGoal_ = goal;
        repathIn_ = kRepathSeconds;
    }
    // Near corners are skipped in one go, but the last is kept as something to head for.
    while (hasPath_ && corner_ + 1 < corners_.size() && FlatDistance(sight.feet, corners_[corner_]) < kCornerReached) {
        ++corner_;
    }
    const Vec3 next = hasPath_ && corner_ < corners_.size() ? corners_[corner_] : goal;

    if (FlatDistance(sight.feet, goal) < kGoalReached) {
        hands_.Hold(Key::W, false);
        return;
    }
    Vec3 heading = next - sight.feet;
    heading.y = 0.0f;
    const float pitchToLevel = -PitchOf(sight.forward);
    const float yawError = WrapDegreesMinus180To180(YawOf(heading) - YawOf(sight.forward));
    hands_.Look(std::clamp(yawError, -kWalkTurnDegrees, kWalkTurnDegrees),
                std::clamp(pitchToLevel, -kWalkTurnDegrees, kWalkTurnDegrees), DegreesPerPixel());
    // Beyond 40 degrees off course it turns on the spot, so it does not walk wide into a wall.
    hands_.Hold(Key::W, std::abs(yawError) < kWalkWhileTurnedDegrees);

    // Caught on a corner or a prop: step aside for a moment and aim for the corner after.
    stuckCheckIn_ -= seconds;
    if (stuckCheckIn_ <= 0.0f) {
        // Less than 0.4 units covered in 1.5 s counts as stuck; the side alternates each time in
        // case the first was blocked too.
        if (FlatDistance(sight.feet, stuckCheckAt_) < kStuckDistance) {
            sidestepFor_ = kSidestepSeconds;
            sidestepKey_ = sidestepKey_ == Key::A ? Key::D : Key::A;
            if (hasPath_ && corner_ + 1 < corners_.size()) {
                ++corner_;
            }
            // Holds off the timed replanning during the sidestep, which would otherwise soon bring
            // back the corner just skipped.
            repathIn_ = kSidestepSeconds;
        }
        stuckCheckAt_ = sight.feet;
        stuckCheckIn_ = kStuckCheckSeconds;
    }
    if (sidestepFor_ > 0.0f) {
        sidestepFor_ -= seconds;
        hands_.Hold(sidestepKey_, sidestepFor_ > 0.0f);
    }
}

// Stands and shoots; backs off from a monster too close, steps back when the gun pokes into a wall
// and aside when something the eye sees past keeps stopping the shots.
void LevelPilot::Engage(const Sight& sight, const InteractionController& player, const Vec3& aimAt, float distance,
                        float seconds)
{
    Aim(sight, aimAt);
    Shoot(sight, seconds);
    if (GunBlocked(sight, aimAt, seconds)) {
        // Starting the count over gives the sidestep a full second to clear the line before the
        // other side is tried.
        blockedFor_ = 0.0f;
        sidestepFor_ = kSidestepSeconds;
        sidestepKey_ = sidestepKey_ == Key::A ? Key::D : Key::A;
    }
    if (MuzzleInWall(player)) {
        stepBackFor_ = kStepBackSeconds;
    }
    sidestepFor_ -= seconds;
    stepBackFor_ -= seconds;
    hands_.Hold(Key::W, false);
    hands_.Hold(Key::A, sidestepFor_ > 0.0f && sidestepKey_ == Key::A);
    hands_.Hold(Key::D, sidestepFor_ > 0.0f && sidestepKey_ == Key::D);
    hands_.Hold(Key::S, distance < kBackOffDistance || stepBackFor_ > 0.0f);
    // The fight moves the pilot off its path, so the next walk plans afresh and measures its
    // progress from here.
    hasPath_ = false;
    stuckCheckAt_ = sight.feet;
}

// A monster close by but out of sight is about to come round a corner: rather than walk into its
// arms, stand and face the way it will come, for a while.
bool LevelPilot::Ambush(const Sight& sight, const Monster* target, bool inSight, float distance, bool hurt, float seconds)
{
    if (target == nullptr || inSight || distance > kAmbushDistance) {
        ambushFor_ = 0.0f;
        return false;
    }
    ambushFor_ += seconds;
    if (hurt || ambushFor_ > kAmbushSeconds) {
        return false;
    }
    const NavigationSystem* nav = engine_.FindSystem<NavigationSystem>();
    const Vec3 monster = target->mind->transform().Position();
    Vec3 way = monster;
    if (nav != nullptr && nav->FindPath(sight.feet, monster, corners_) && corners_.size() > 1) {
        // The first bend of the path is where the monster should appear, so the pilot faces that
        // rather than the wall between them.
        way = corners_[1];
    }
    // The search above overwrote corners_, which Walk shares, so the old path and its corner index
    // no longer fit.
    hasPath_ = false;
    hands_.HoldFire(false);
    hands_.Hold(Key::W, false);
    hands_.Hold(Key::A, false);
    hands_.Hold(Key::D, false);
    hands_.Hold(Key::S, distance < kAmbushBackOffDistance);  // room to shoot when it comes through
    // Raised to eye height so the view stays level instead of dropping to the floor.
    way.y = sight.eye.y;
    Turn(sight, way - sight.eye, kAimTurnDegrees);
    return true;
}

// The order of the tests is the order of priority: ambush, fight, kit, first danger zone, monster.
// Ambush and Engage set the keys they need and end the frame; the walking branches come after
// both.
void LevelPilot::Update(float seconds)
{
    const InteractionController* player = InteractionController::Instance;
    Camera* camera = Camera::Main();
    if (player == nullptr || camera == nullptr) {
        return;
    }
    hands_.Capture(true);
    observeIn_ -= seconds;
    if (observeIn_ <= 0.0f) {
        Observe();
        observeIn_ = kObserveSeconds;
    }
    const Sight sight{camera, camera->transform().Position(), camera->transform().Forward(), player->playerPosition};
    enteredDangerZone_ = enteredDangerZone_ || player->inDangerZone;

    const Monster* target = NearestMonster(sight.feet);
    const Vec3* aimAt = nullptr;
    Vec3 part;
    // Stays infinite without a target, which also satisfies the clear-distance test for reloading.
    float distance = INFINITY;
    if (target != nullptr) {
        distance = FlatDistance(sight.feet, target->mind->transform().Position());
        // The head is tried first and the body is the fallback. Just the nearest monster is
        // tested, so if it is hidden the pilot does not shoot at a visible one farther away.
        for (const Ref<SceneObject>* candidate : {&target->head, &target->body}) {
            if (const SceneObject* p = candidate->Get(); p != nullptr && distance < kEngageDistance &&
                                                        ClearLine(sight.eye, p->transform().Position(), target->mind)) {
                part = p->transform().Position();
                aimAt = &part;
                break;
            }
        }
    }

    Vec3 goal;
    // Being hurt counts only while there is a kit to fetch, and in that case goal already holds
    // its position.
    const bool hurt = player->Health() < kHurtHealth && FirstAidGoal(sight.feet, goal);
    if (player->inDangerZone && Ambush(sight, target, aimAt != nullptr, distance, hurt, seconds)) {
        return;
    }
    if (aimAt != nullptr && !(hurt && distance > kBackOffDistance * 2.0f)) {
        Engage(sight, *player, *aimAt, distance, seconds);
        return;
    }
    hands_.HoldFire(false);
    // Walk does not touch this key, so a back step left over from a fight or an ambush has to be
    // released here.
    hands_.Hold(Key::S, false);
    if (distance > kReloadClearDistance) {
        ReloadWhileClear(seconds);
    }
    if (hurt) {
        Walk(sight, goal, seconds);
    } else if (!enteredDangerZone_ && DangerZoneGoal(sight.feet, goal)) {
        Walk(sight, goal, seconds);
        // Walk stops within 0.9 units of the goal, so arriving counts as entering even if
        // inDangerZone has not been seen set; otherwise the pilot would stand there instead of
        // going on to the monsters.
        enteredDangerZone_ = FlatDistance(sight.feet, goal) < kGoalReached;
    } else if (target != nullptr) {
        Walk(sight, target->mind->transform().Position(), seconds);
    } else {
        hands_.Hold(Key::W, false);
    }
}

} // namespace zv
